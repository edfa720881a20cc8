// What is the Qt toolkit's own beyond the suite every backend passes: the file dialogs' filters in
// Qt's form, the single instance over a local socket, keys and the system's close on a dialog, the
// window icon, and a long list shown in one step.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/qt/qt_file_filters.h"
#include "platform/qt/qt_ui.h"
#include "tests/platform/qt/qt_window_driver.h"

namespace kemlog::platform::qt {
namespace {

constexpr ControlId kList = 10;
constexpr ControlTemplate kControls[] = {
    {kList, ControlKind::ListView, kVisible | kReportView | kGridLines | kFullRowSelect | kSingleSelection,
     RectXywh(10, 10, 300, 200), "", {}},
};
constexpr DialogTemplate kWindow{800, kPopupWindow, {}, {320, 220}, "MS Shell Dlg", 8, kControls};

std::string Scope(const char* name) { return std::string(name) + "-" + std::to_string(getpid()); }

using testing::QtWindowDriver;

struct Window : DialogHandler {
  explicit Window(Ui& u) : ui(u) {}
  void OnInitDialog(WindowId s) override {
    self = s;
    ui.Post([this] { body(self); });
  }
  bool OnClose() override {
    ++closes;
    return keepOpen;
  }
  Ui& ui;
  WindowId self;
  std::function<void(WindowId)> body;
  int closes = 0;
  bool keepOpen = false;
};

TEST(QtFileFilters, BarSeparatedPairsBecomeQtFilters) {
  struct Case {
    const char* bars;
    QStringList filters;
  };
  const Case cases[] = {
      {"NMEA File(*.nmea) |*.nmea||", {"NMEA File(*.nmea)"}},
      {"Bin Files(*.bin) |*.bin| All Files(*.*) |*.*||", {"Bin Files(*.bin)", "All Files(*.*)"}},
      {"Pictures|*.png;*.jpg||", {"Pictures (*.png *.jpg)"}},
      {"|*.txt||", {"(*.txt)"}},
      {"Broken||", {}},
      {"Only a description", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FileDialogFilters(c.bars), c.filters) << c.bars;
  EXPECT_EQ(DefaultSuffix("*.nmea"), "nmea");
  EXPECT_EQ(DefaultSuffix(".bin"), "bin");
  EXPECT_EQ(DefaultSuffix(""), "");
}

// A second start finds the first through its local socket and brings its window to the front;
// once the first has ended, a start holds the instance again.
TEST(QtSingleInstance, ASecondStartBringsTheFirstsWindowToTheFront) {
  const std::string scope = Scope("instance");
  bool second = true;
  bool raised = false;
  {
    QtUi first(QtUiOptions{scope});
    ASSERT_TRUE(first.ClaimSingleInstance("#32770", "KEM LOG"));
    Window window(first);
    window.body = [&](WindowId self) {
      first.SetText(self, "KEM LOG");
      first.Minimize(self);
      ASSERT_TRUE(QtWindowDriver::WaitUntil([&] { return first.Widget(self)->isMinimized(); }));
      QtUi other(QtUiOptions{scope});
      second = other.ClaimSingleInstance("#32770", "KEM LOG");
      raised = QtWindowDriver::WaitUntil([&] { return !first.Widget(self)->isMinimized(); });
      first.EndDialog(self, 1);
    };
    EXPECT_EQ(first.RunModal(kWindow, {}, window), 1);
  }
  EXPECT_FALSE(second) << "the second start claimed the instance too";
  EXPECT_TRUE(raised) << "the first window did not come to the front";
  QtUi later(QtUiOptions{scope});
  EXPECT_TRUE(later.ClaimSingleInstance("#32770", "KEM LOG"));
}

TEST(QtDialogs, EnterAndEscEndNoDialogAndTheSystemsCloseAsksTheHandler) {
  QtUi ui(QtUiOptions{Scope("keys")});
  Window window(ui);
  window.keepOpen = true;
  bool stillOpen = false;
  window.body = [&](WindowId self) {
    QWidget* widget = ui.Widget(self);
    QTest::keyClick(widget, Qt::Key_Escape);
    QTest::keyClick(widget, Qt::Key_Return);
    widget->close();  // the window manager's close: the handler keeps it open
    QCoreApplication::processEvents();
    stillOpen = ui.IsVisible(self) && ui.ActiveModal() == self;
    window.keepOpen = false;
    widget->close();  // now the default: a modal dialog ends with 0
  };
  EXPECT_EQ(ui.RunModal(kWindow, {}, window), 0);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(window.closes, 2);
}

TEST(QtDialogs, TheWindowIconIsThePicture) {
  QtUi ui(QtUiOptions{Scope("icon")});
  Window window(ui);
  QSize size;
  window.body = [&](WindowId self) {
    Picture teal{2, 2, std::vector<uint8_t>(16, 0)};
    for (size_t i = 0; i < 16; i += 4) {
      teal.rgba[i + 1] = 151;
      teal.rgba[i + 2] = 138;
      teal.rgba[i + 3] = 255;
    }
    ui.SetWindowIcon(self, teal);
    const QIcon icon = ui.Widget(self)->windowIcon();
    if (!icon.availableSizes().isEmpty()) size = icon.availableSizes().first();
    ui.EndDialog(self, 1);
  };
  ui.RunModal(kWindow, {}, window);
  EXPECT_EQ(size, QSize(2, 2));
}

// A message box over a window that a popup has disabled (a download's file error) can still be
// answered: it shows enabled, and its OK button ends it.
TEST(QtDialogs, AMessageBoxOverADisabledOwnerCanBeAnswered) {
  QtUi ui(QtUiOptions{Scope("box")});
  Window window(ui);
  bool enabled = false;
  bool answered = false;
  window.body = [&](WindowId self) {
    ui.Enable(self, false);
    QtWindowDriver::WhenReady([] { return QApplication::activeModalWidget() != nullptr; },
                              [&] {
                                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                                ASSERT_NE(box, nullptr);
                                enabled = box->isEnabled() && box->button(QMessageBox::Ok)->isEnabled();
                                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
                                answered = true;
                              });
    ui.ShowMessageBox(self, "軌跡データの作成ができませんでした。", "KEM LOG");
    ui.EndDialog(self, 1);
  };
  ui.RunModal(kWindow, {}, window);
  EXPECT_TRUE(answered);
  EXPECT_TRUE(enabled) << "the box came disabled with its owner";
}

// Rows put in one after the other on the user-interface thread reach the view as one insertion.
TEST(QtListView, ALongListIsShownInOneStep) {
  QtUi ui(QtUiOptions{Scope("list")});
  Window window(ui);
  int insertions = 0;
  int shown = 0;
  window.body = [&](WindowId self) {
    const WindowId list = ui.Control(self, kList);
    ui.AddListColumn(list, ListColumn{"インデックス", 110});
    auto* view = qobject_cast<QAbstractItemView*>(ui.Widget(list));
    QObject::connect(view->model(), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
    for (int i = 0; i < 5000; ++i) ui.SetListCell(list, ui.InsertListRow(list, i, std::to_string(i)), 0, "#" + std::to_string(i));
    QtWindowDriver::WaitUntil([&] { return view->model()->rowCount() == 5000; });
    shown = view->model()->rowCount();
    EXPECT_EQ(view->model()->index(4999, 0).data().toString(), "#4999");
    ui.EndDialog(self, 1);
  };
  ui.RunModal(kWindow, {}, window);
  EXPECT_EQ(shown, 5000);
  EXPECT_EQ(insertions, 1);
}

}  // namespace
}  // namespace kemlog::platform::qt
