// The toolkit's promises, the same on every backend: what a worker hands over arrives in order and
// never waits for the user-interface thread, modal runs that end before they start, timers, list
// rows and progress positions from a worker, surfaces, text extents, pictures through the colour
// matrix, and a window's screen (background, then controls). The program runs on each backend
// through these promises alone.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/colour_matrix.h"
#include "tests/platform/toolkit/toolkit_backend.h"

namespace kemlog::testing {
namespace {

using namespace kemlog::platform;

// Ids from the template below; each test fetches its window's controls with ui.Control(self, id).
constexpr ControlId kList = 10;
constexpr ControlId kBar = 11;
constexpr ControlId kPainted = 12;
constexpr ControlId kButton = 13;

// A report-style list at (10, 10) 200×120, a progress bar at (10, 140) 150×10, a custom control at
// (220, 10) 40×30 and an owner-drawn button at (220, 60) 40×20; the pixel checks below are worked
// from these rectangles.
constexpr ControlTemplate kControls[] = {
    {kList, ControlKind::ListView, kVisible | kReportView | kGridLines | kFullRowSelect | kSingleSelection,
     RectXywh(10, 10, 200, 120), "", {}},
    {kBar, ControlKind::ProgressBar, kVisible, RectXywh(10, 140, 150, 10), "", {}},
    {kPainted, ControlKind::Custom, kVisible, RectXywh(220, 10, 40, 30), "", {}},
    {kButton, ControlKind::PushButton, kVisible | kOwnerDraw, RectXywh(220, 60, 40, 20), "", {}},
};
// The 300×200 size is what the screenshot test checks (width 300).
constexpr DialogTemplate kWindow{700, kPopupWindow, {}, {300, 200}, "MS Shell Dlg", 8, kControls};
// Value carried by the posted events of the order test.
constexpr uint32_t kCountEvent = 77;
// How long a test waits for a worker before reporting that a call blocked on the user-interface
// thread.
constexpr auto kWorkerLimit = std::chrono::seconds(20);

// A window that writes down what reaches it; `onInit` runs once it exists.
struct Window : DialogHandler {
  explicit Window(Ui& u) : ui(u) {}
  // self is stored before onInit runs, so callbacks and later checks can use it.
  void OnInitDialog(WindowId s) override {
    self = s;
    if (onInit) onInit(s);
  }
  // Entries are strings so whole logs can be compared with an expected vector.
  void OnPostedEvent(const PostedEvent& e) override { log.push_back("event " + std::to_string(e.value)); }
  void OnTimer(int id) override {
    if (onTimer) onTimer(id);
  }
  void OnCommand(ControlId id) override { log.push_back("command " + std::to_string(id)); }
  // Every close request is logged; the tests expect such a run to return 0.
  bool OnClose() override {
    log.push_back("close");
    return false;
  }
  Ui& ui;
  WindowId self;
  std::vector<std::string> log;
  // Both hooks are optional: when empty they are skipped.
  std::function<void(WindowId)> onInit;
  std::function<void(int)> onTimer;
};

// Fills its control with one colour.
struct Fill : ControlDelegate {
  explicit Fill(Colour c) : colour(c) {}
  // Fills the canvas's full size, so the colour covers the control and nothing past it (the
  // screenshot test checks one pixel beyond its corner).
  void Paint(Canvas& canvas, const PaintState&) override {
    const Size size = canvas.SurfaceSize();
    canvas.FillRect({0, 0, size.cx, size.cy}, colour);
  }
  Colour colour;
};

class Toolkit : public ::testing::Test {
 protected:
  // One backend per test, from whichever backend the program links; ui is declared after it
  // because it refers into it.
  std::unique_ptr<ToolkitBackend> backend = MakeToolkitBackend();
  Ui& ui = backend->Ui();

  // Runs `body` inside the window once it exists, then ends the window; returns the run's result.
  int Inside(Window& window, const std::function<void(WindowId)>& body) {
    // The body is posted rather than run here, so it runs from the loop after initialisation has
    // finished; EndDialog(self, 1) then makes RunModal return 1. The lambda captures by reference,
    // which holds because RunModal blocks until the window ends.
    window.onInit = [&](WindowId self) {
      ui.Post([&, self] {
        body(self);
        ui.EndDialog(self, 1);
      });
    };
    return ui.RunModal(kWindow, {}, window);
  }
};

// rgba is row-major with 4 bytes per pixel: (x 2, y 1) in an 8-wide picture starts at (1 × 8 + 2)
// × 4 = 40. Coordinates are not checked, so callers keep them inside the picture.
std::array<uint8_t, 4> PixelOf(const Picture& picture, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 4;
  return {picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2], picture.rgba[i + 3]};
}

// The bytes promote to int, so the difference can go negative before abs; a tolerance of 0 means
// an exact match.
bool Near(std::array<uint8_t, 4> a, std::array<uint8_t, 4> b, int tolerance) {
  for (size_t i = 0; i < 4; ++i) {
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  }
  return true;
}

// Formats a pixel as "r,g,b,a" for failure messages.
std::string Show(std::array<uint8_t, 4> p) {
  return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," + std::to_string(p[3]);
}

// --- Order and threads -------------------------------------------------------------------------------

TEST_F(Toolkit, WhatAWorkerHandsOverArrivesInOrderAndTheCloseRequestComesLast) {
  Window window(ui);
  std::thread worker;
  // The worker starts from initialisation, so the window exists and self can be posted to.
  window.onInit = [&](WindowId self) {
    worker = std::thread([&, self] {
      for (int i = 0; i < 40; ++i) {
        // Closures and events alternate 40 times; the expected log interleaves them, so both kinds
        // travel in one ordered queue.
        ui.Post([&window, i] { window.log.push_back("work " + std::to_string(i)); });
        ui.PostEvent(self, PostedEvent{kCountEvent, i});
      }
      ui.PostClose(self);
      // For a window that has ended by the time it arrives: dropped.
      ui.PostEvent(self, PostedEvent{kCountEvent, 99});
    });
  };
  // A close request ends the run with 0.
  EXPECT_EQ(ui.RunModal(kWindow, {}, window), 0) << backend->Name();
  worker.join();
  // Lets anything still queued run, so a delivered late event 99 would show up in the log.
  backend->Settle();
  std::vector<std::string> expected;
  for (int i = 0; i < 40; ++i) {
    expected.push_back("work " + std::to_string(i));
    expected.push_back("event " + std::to_string(i));
  }
  expected.push_back("close");
  EXPECT_EQ(window.log, expected) << backend->Name();
}

TEST_F(Toolkit, ModalRunsThatEndBeforeTheyStart) {
  Window ended(ui);
  // Ended during initialisation: the run returns 7 without the window being used.
  ended.onInit = [&](WindowId self) { ui.EndDialog(self, 7); };
  EXPECT_EQ(ui.RunModal(kWindow, {}, ended), 7);

  Window closed(ui);
  // Requested during initialisation: the close is handled once the loop starts and the run returns
  // 0.
  closed.onInit = [&](WindowId self) { ui.PostClose(self); };
  EXPECT_EQ(ui.RunModal(kWindow, {}, closed), 0);
  EXPECT_EQ(closed.log, std::vector<std::string>{"close"});

  // The ids of ended windows reach nothing, and are not given to a later window.
  Window later(ui);
  // Posts to the two ended windows must be dropped (neither log grows), and the ended window is
  // not visible and hands out no controls.
  EXPECT_EQ(Inside(later,
                   [&](WindowId self) {
                     EXPECT_NE(self, ended.self);
                     EXPECT_NE(self, closed.self);
                     ui.PostClose(closed.self);
                     ui.PostEvent(ended.self, PostedEvent{kCountEvent, 1});
                     EXPECT_FALSE(ui.IsVisible(closed.self));
                     EXPECT_EQ(ui.Control(closed.self, kList), WindowId{});
                   }),
            1);
  // Lets the posts above be delivered before the logs are checked.
  backend->Settle();
  EXPECT_TRUE(later.log.empty());
  EXPECT_EQ(closed.log, std::vector<std::string>{"close"});
}

TEST_F(Toolkit, TimersFireUntilKilledAndEndWithTheirWindow) {
  Window window(ui);
  int ticks = 0;
  int killedTicks = 0;
  window.onInit = [&](WindowId self) {
    // Timer 2 is killed right after it is set, so it must never fire.
    ui.SetTimer(self, 1, 20);
    ui.SetTimer(self, 2, 30);
    ui.KillTimer(self, 2);
  };
  window.onTimer = [&](int id) {
    if (id == 2) ++killedTicks;
    // Only timer 1 counts; on its third tick it is killed and the run returns 3.
    if (id == 1 && ++ticks == 3) {
      ui.KillTimer(window.self, 1);
      ui.EndDialog(window.self, ticks);
    }
  };
  EXPECT_EQ(ui.RunModal(kWindow, {}, window), 3);
  // If timer 1 outlived its window, ticks would pass 3 during these 100 ms.
  backend->Pass(100);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(killedTicks, 0);
}

// The worker's list calls would deadlock if any waited for the user-interface thread, which is
// kept busy waiting for the worker meanwhile.
TEST_F(Toolkit, ListRowsFromAWorkerNeverWaitForTheUserInterfaceAndShowInOrder) {
  Window window(ui);
  constexpr int kRows = 2000;
  bool workerDone = false;
  std::thread worker;
  // Initialisation blocks the user-interface thread on the future for up to 20 s while the worker
  // fills the list; on timeout the failure is recorded and the worker detached.
  window.onInit = [&](WindowId self) {
    const WindowId list = ui.Control(self, kList);
    ui.AddListColumn(list, ListColumn{"日時", 120});
    ui.AddListColumn(list, ListColumn{"距離", 60});
    std::promise<bool> done;
    std::future<bool> finished = done.get_future();
    // The promise is moved into the lambda, which is mutable because set_value is not const.
    worker = std::thread([&, list, self, done = std::move(done)]() mutable {
      bool counted = true;
      for (int i = 0; i < kRows; ++i) {
        const int at = ui.InsertListRow(list, i, "row " + std::to_string(i));
        // Each row must land at index i, take its cell and read back at once; after the first miss
        // the && chain stays false and skips the later calls.
        counted = counted && at == i && ui.SetListCell(list, at, 1, std::to_string(i) + " km") &&
                  ui.ListRowCount(list) == i + 1 && ui.ListCell(list, i, 1) == std::to_string(i) + " km";
      }
      // Queued while initialisation still blocks; it is handled once the loop runs, so the run
      // returns 0.
      ui.PostClose(self);
      done.set_value(counted);
    });
    if (finished.wait_for(kWorkerLimit) != std::future_status::ready) {
      ADD_FAILURE() << "a worker's list call waited for the user-interface thread (" << backend->Name() << ")";
      worker.detach();
      return;
    }
    workerDone = finished.get();
  };
  window.log.clear();
  bool checked = false;
  window.onTimer = nullptr;
  const int result = ui.RunModal(kWindow, {}, window);
  // The worker may have been detached on timeout, so it is joined only if it still can be.
  if (worker.joinable()) worker.join();
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(workerDone) << "a row went in at the wrong place or did not read back";
  // Read once more inside a window: every row, in order, and the view selects the last.
  Window after(ui);
  // A new window has an empty list, so inserting at 5 lands at 0, and with one row and one column,
  // row 1 and column 1 do not exist.
  Inside(after, [&](WindowId self) {
    const WindowId list = ui.Control(self, kList);
    ui.AddListColumn(list, ListColumn{"a", 50});
    EXPECT_EQ(ui.InsertListRow(list, 5, "appended"), 0);  // past the end: appended
    // A negative index is refused with -1.
    EXPECT_EQ(ui.InsertListRow(list, -1, "x"), -1);
    EXPECT_FALSE(ui.SetListCell(list, 1, 0, "no such row"));
    EXPECT_FALSE(ui.SetListCell(list, 0, 1, "no such column"));
    ui.SelectListRow(list, 0);
    // Lets the view apply the selection before it is read.
    backend->Settle();
    EXPECT_EQ(ui.SelectedListRow(list), 0);
    ui.DeleteAllListRows(list);
    EXPECT_EQ(ui.ListRowCount(list), 0);
    // Deleting every row leaves nothing selected (-1).
    EXPECT_EQ(ui.SelectedListRow(list), -1);
    checked = true;
  });
  // Shows the body actually ran.
  EXPECT_TRUE(checked);
}

TEST_F(Toolkit, ARowGoesInWithAllItsCellsAtOnce) {
  Window window(ui);
  bool checked = false;
  Inside(window, [&](WindowId self) {
    const WindowId list = ui.Control(self, kList);
    // Three columns; the row with four cells drops the fourth and the row with one leaves the
    // others empty.
    for (const char* name : {"a", "b", "c"}) ui.AddListColumn(list, ListColumn{name, 50});
    const std::string_view full[] = {"1", "2", "3", "past the columns"};
    const std::string_view one[] = {"first only"};
    EXPECT_EQ(ui.InsertListRowCells(list, 0, full), 0);
    // Inserting at 0 pushes the first row down; 9 is past the end of two rows, so it appends at 2.
    EXPECT_EQ(ui.InsertListRowCells(list, 0, one), 0);  // before the other row
    EXPECT_EQ(ui.InsertListRowCells(list, 9, full), 2);  // past the end: appended
    EXPECT_EQ(ui.InsertListRowCells(list, -1, full), -1);
    backend->Settle();
    ASSERT_EQ(ui.ListRowCount(list), 3);
    const std::vector<std::vector<std::string>> expected = {{"first only", "", ""}, {"1", "2", "3"}, {"1", "2", "3"}};
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 4; ++column) {
        const size_t c = static_cast<size_t>(column);
        // Column 3 is past the columns and reads empty.
        EXPECT_EQ(ui.ListCell(list, row, column), c < 3 ? expected[static_cast<size_t>(row)][c] : "")
            << "row " << row << " column " << column;
      }
    }
    checked = true;
  });
  EXPECT_TRUE(checked);
}

TEST_F(Toolkit, AWorkersRowsAreThereWhenItsCloseRequestArrives) {
  Window window(ui);
  std::thread worker;
  int rowsAtClose = -1;
  std::string lastCellAtClose;
  // Hooks OnClose to look at the list at the moment the worker's close request is handled, then
  // logs as the base does.
  struct Closer : Window {
    using Window::Window;
    bool OnClose() override {
      if (onClose) onClose();
      return Window::OnClose();
    }
    std::function<void()> onClose;
  } closer(ui);
  closer.onInit = [&](WindowId self) {
    const WindowId list = ui.Control(self, kList);
    ui.AddListColumn(list, ListColumn{"a", 50});
    ui.AddListColumn(list, ListColumn{"b", 50});
    // Selecting row 299 and settling before reading the selection shows the rows are in the view
    // itself, not only readable through the list calls.
    closer.onClose = [&, list] {
      rowsAtClose = ui.ListRowCount(list);
      lastCellAtClose = ui.ListCell(list, 299, 1);
      ui.SelectListRow(list, 299);
      backend->Settle();
      EXPECT_EQ(ui.SelectedListRow(list), 299) << "the view does not show the worker's rows yet";
    };
    worker = std::thread([&, list, self] {
      for (int i = 0; i < 300; ++i) {
        const int at = ui.InsertListRow(list, i, std::to_string(i));
        ui.SetListCell(list, at, 1, "cell " + std::to_string(i));
      }
      // Posted after all 300 inserts, so the close must find every row and the last cell.
      ui.PostClose(self);
    });
  };
  EXPECT_EQ(ui.RunModal(kWindow, {}, closer), 0);
  worker.join();
  EXPECT_EQ(rowsAtClose, 300);
  EXPECT_EQ(lastCellAtClose, "cell 299");
}

TEST_F(Toolkit, AProgressPositionFromAWorkerIsClampedAndReadsBackAtOnce) {
  Window window(ui);
  std::vector<int> readBack;
  Inside(window, [&](WindowId self) {
    const WindowId bar = ui.Control(self, kBar);
    // Bar colour teal, background black, so the two sides of the position can be told apart.
    ui.SetProgressColours(bar, Rgb(0, 255, 199), Rgb(0, 0, 0));
    std::atomic<bool> done = false;
    std::thread worker([&] {
      // 150 and -3 must read back clamped to 100 and 0, checked against readBack after the window
      // ends.
      for (int position : {40, 150, -3, 100}) {
        ui.SetProgressPosition(bar, position);
        readBack.push_back(ui.ProgressPosition(bar));
      }
      done = true;
    });
    // A worker's request may wait for the bar (Win32 sends it synchronously): the user-interface
    // thread keeps serving while the worker runs.
    const auto limit = std::chrono::steady_clock::now() + kWorkerLimit;
    while (!done && std::chrono::steady_clock::now() < limit) backend->Pass(1);
    worker.join();
    // At 50 on the 150-wide bar from x 10, x 30 (20 in) is filled and x 140 (130 in) is not; y 145
    // is inside the bar's rows 140..149.
    ui.SetProgressPosition(bar, 50);
    // The bar shows its position in its own colours: the left half bar colour, the right half dark.
    const Picture screen = backend->Screenshot(self);
    ASSERT_TRUE(screen.Valid()) << backend->Name();
    EXPECT_TRUE(Near(PixelOf(screen, 10 + 20, 145), {0, 255, 199, 255}, 0)) << Show(PixelOf(screen, 30, 145));
    EXPECT_TRUE(Near(PixelOf(screen, 10 + 130, 145), {0, 0, 0, 255}, 0)) << Show(PixelOf(screen, 140, 145));
  });
  EXPECT_EQ(readBack, (std::vector<int>{40, 100, 0, 100}));
}

// --- Painting ----------------------------------------------------------------------------------------

TEST_F(Toolkit, AWindowsScreenIsItsBackgroundThenItsControls) {
  struct Painted : Window {
    using Window::Window;
    void OnInitDialog(WindowId s) override {
      Window::OnInitDialog(s);
      ui.SetBackground(s, Rgb(30, 60, 90));
      ui.SetDelegate(ui.Control(s, kPainted), &fill);
    }
    // fill belongs to the handler, so the delegate is cleared when the window is destroyed.
    void OnDestroy() override { ui.SetDelegate(ui.Control(self, kPainted), nullptr); }
    Fill fill{Rgb(250, 200, 10)};
  } window(ui);
  Inside(window, [&](WindowId self) {
    backend->Settle();
    const Picture screen = backend->Screenshot(self);
    ASSERT_TRUE(screen.Valid()) << backend->Name();
    EXPECT_EQ(screen.width, 300);
    // (280, 180) lies outside every control, so it shows the background.
    EXPECT_TRUE(Near(PixelOf(screen, 280, 180), {30, 60, 90, 255}, 0)) << Show(PixelOf(screen, 280, 180));
    // The custom control covers x 220..259 and y 10..39: (225, 15) and (259, 39) are inside, (260,
    // 40) the first pixel outside.
    EXPECT_TRUE(Near(PixelOf(screen, 225, 15), {250, 200, 10, 255}, 0)) << Show(PixelOf(screen, 225, 15));
    EXPECT_TRUE(Near(PixelOf(screen, 259, 39), {250, 200, 10, 255}, 0));
    EXPECT_TRUE(Near(PixelOf(screen, 260, 40), {30, 60, 90, 255}, 0));
  });
}

// What an owner-drawn button blends its pictures over: at its paint, the pixels under it are the
// dialog's background and the controls painted there before it.
TEST_F(Toolkit, AControlPaintingReadsThePixelsItsParentPaintedBehindIt) {
  struct Reader : ControlDelegate {
    // Each paint first copies what the parent painted under the button, then covers the button in
    // 9, 9, 9.
    Reader(Ui& u) : ui(u) {}
    void Paint(Canvas& canvas, const PaintState&) override {
      Picture behind;
      if (ui.CopyParentPixels(self, behind)) copies.push_back(behind);
      const Size size = canvas.SurfaceSize();
      canvas.FillRect({0, 0, size.cx, size.cy}, Rgb(9, 9, 9));
    }
    Ui& ui;
    WindowId self;
    std::vector<Picture> copies;
  } reader{ui};
  struct Painted : Window {
    using Window::Window;
    void OnInitDialog(WindowId s) override {
      Window::OnInitDialog(s);
      ui.SetBackground(s, Rgb(30, 60, 90));
      ui.SetDelegate(ui.Control(s, kPainted), &fill);
      // The button (x 240..279, y 25..44) lies partly over the painted control (x 220..259, y 10..39).
      ui.Move(ui.Control(s, kButton), RectXywh(240, 25, 40, 20));
      reader->self = ui.Control(s, kButton);
      ui.SetDelegate(reader->self, reader);
    }
    void OnDestroy() override {
      ui.SetDelegate(ui.Control(self, kPainted), nullptr);
      ui.SetDelegate(ui.Control(self, kButton), nullptr);
    }
    Fill fill{Rgb(250, 200, 10)};
    Reader* reader = nullptr;
  } window(ui);
  window.reader = &reader;
  Inside(window, [&](WindowId self) {
    backend->Settle();
    const Picture screen = backend->Screenshot(self);
    ASSERT_TRUE(screen.Valid());
    // (250, 35) lies in both the custom control and the button; the button's colour shows because
    // it paints over the control.
    EXPECT_TRUE(Near(PixelOf(screen, 250, 35), {9, 9, 9, 255}, 0)) << "the button painted last";
  });
  ASSERT_FALSE(reader.copies.empty()) << backend->Name();
  const Picture& behind = reader.copies.front();
  // The copy is the button's 40×20 area.
  ASSERT_EQ(behind.width, 40);
  ASSERT_EQ(behind.height, 20);
  // Behind (5, 5) is screen (245, 30), inside the custom control; (35, 5) is (275, 30), right of
  // it; (5, 19) is (245, 44), below it. Only the first copy is checked.
  EXPECT_TRUE(Near(PixelOf(behind, 5, 5), {250, 200, 10, 255}, 0)) << Show(PixelOf(behind, 5, 5));
  EXPECT_TRUE(Near(PixelOf(behind, 35, 5), {30, 60, 90, 255}, 0)) << Show(PixelOf(behind, 35, 5));
  EXPECT_TRUE(Near(PixelOf(behind, 5, 19), {30, 60, 90, 255}, 0)) << Show(PixelOf(behind, 5, 19));
}

TEST_F(Toolkit, AnOwnerDrawnButtonClicksAndRepaintsItself) {
  struct Counted : Fill {
    using Fill::Fill;
    void Paint(Canvas& canvas, const PaintState& state) override {
      ++paints;
      Fill::Paint(canvas, state);
    }
    int paints = 0;
  } face{Rgb(1, 2, 3)};
  Window window(ui);
  Inside(window, [&](WindowId self) {
    const WindowId button = ui.Control(self, kButton);
    ui.SetDelegate(button, &face);
    backend->Settle();
    const int before = face.paints;
    // The click must repaint the button and deliver one command for kButton (13).
    backend->Click(button);
    backend->Settle();
    EXPECT_GT(face.paints, before) << "a press and release repaint the button";
    ui.SetDelegate(button, nullptr);
  });
  EXPECT_EQ(window.log, std::vector<std::string>{"command 13"});
}

TEST_F(Toolkit, SurfacesStartOpaqueBlackAndCopiesReplaceThePixelsUnder) {
  Window window(ui);
  Inside(window, [&](WindowId self) {
    std::unique_ptr<Canvas> a = ui.CreateSurface(self, 8, 8);
    ASSERT_NE(a, nullptr);
    Picture pixels;
    ASSERT_TRUE(a->ReadPixels(pixels)) << backend->Name();
    EXPECT_EQ(pixels.width, 8);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) ASSERT_EQ(PixelOf(pixels, x, y), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    }
    // A: red with a half-transparent green square blended over its top-left quarter.
    a->FillRect({0, 0, 8, 8}, Rgb(200, 0, 0));
    // Green at alpha 128 over red 200: red 200 × 127/255 ≈ 100 and green 255 × 128/255 = 128,
    // hence (100, 128, 0) within 2.
    a->DrawPicture({0, 0, 4, 4}, Picture{1, 1, {0, 255, 0, 128}});
    // B: blue; A copied at (2, 2) inside a clip that leaves out B's last two columns.
    std::unique_ptr<Canvas> b = ui.CreateSurface(self, 12, 12);
    b->FillRect({0, 0, 12, 12}, Rgb(0, 0, 255));
    // The clip keeps x below 8, so the copy at (2, 2) loses A's last two columns.
    b->PushClip({0, 0, 8, 12});
    b->CopySurface(*a, {2, 2});
    b->PopClip();
    Picture aPixels, bPixels;
    ASSERT_TRUE(a->ReadPixels(aPixels));
    ASSERT_TRUE(b->ReadPixels(bPixels));
    EXPECT_TRUE(Near(PixelOf(aPixels, 1, 1), {100, 128, 0, 255}, 2)) << Show(PixelOf(aPixels, 1, 1));
    // b(3, 3) is a(1, 1) shifted by (2, 2) and b(7, 9) is a(5, 7); b(1, 1) lies before the copy
    // and b(8, 5) outside the clip, so both stay blue.
    EXPECT_EQ(PixelOf(bPixels, 3, 3), PixelOf(aPixels, 1, 1));  // copied, not blended over blue
    EXPECT_EQ(PixelOf(bPixels, 7, 9), PixelOf(aPixels, 5, 7));
    EXPECT_EQ(PixelOf(bPixels, 1, 1), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(PixelOf(bPixels, 8, 5), (std::array<uint8_t, 4>{0, 0, 255, 255}));  // outside the clip
  });
}

TEST_F(Toolkit, PicturesAreStretchedAndDrawnThroughTheColourMatrix) {
  Window window(ui);
  Inside(window, [&](WindowId self) {
    std::unique_ptr<Canvas> surface = ui.CreateSurface(self, 8, 8);
    ASSERT_NE(surface, nullptr);
    ColourMatrix bright = ColourMatrix::Identity();
    for (int i = 0; i < 3; ++i) {
      // Each colour channel is scaled by 1.05 and row 4 adds 0.05 to it; the expected pixel comes
      // from TransformPixel, the shared matrix code, within 1.
      bright.m[i][i] = 1.05f;
      bright.m[4][i] = 0.05f;
    }
    const Picture teal{1, 1, {0, 151, 138, 255}};
    surface->DrawPicture({0, 0, 8, 4}, teal, bright);
    // A 1×1 picture stretched over rows 4..7: white at alpha 102 over black gives 255 × 102/255 =
    // 102.
    surface->DrawPicture({0, 4, 8, 8}, Picture{1, 1, {255, 255, 255, 102}});
    Picture pixels;
    ASSERT_TRUE(surface->ReadPixels(pixels));
    const std::array<uint8_t, 4> expected = TransformPixel({0, 151, 138, 255}, bright);
    // Three columns across the width show each stretch covers the whole rectangle.
    for (int x : {0, 4, 7}) {
      EXPECT_TRUE(Near(PixelOf(pixels, x, 1), expected, 1)) << Show(PixelOf(pixels, x, 1)) << " " << backend->Name();
      // White at 40% over the black a surface starts with.
      EXPECT_TRUE(Near(PixelOf(pixels, x, 6), {102, 102, 102, 255}, 2)) << Show(PixelOf(pixels, x, 6));
    }
  });
}

TEST_F(Toolkit, TextExtentsGrowWithTheTextAndTheFontAndIgnoreTheTurn) {
  Window window(ui);
  Inside(window, [&](WindowId self) {
    std::unique_ptr<Canvas> surface = ui.CreateSurface(self, 10, 10);
    ASSERT_NE(surface, nullptr);
    const Font small{"Microsoft Sans Serif", 80};
    const Font large{"Microsoft Sans Serif", 160};
    Font turned = small;
    turned.vertical = true;
    const Size one = surface->TextExtent("8", small);
    const Size four = surface->TextExtent("8888", small);
    EXPECT_GT(one.cx, 0);
    EXPECT_GT(one.cy, 0);
    // Four eights must be wider than three single ones and keep the same height.
    EXPECT_GT(four.cx, 3 * one.cx);
    EXPECT_EQ(four.cy, one.cy);
    // The vertical flag must not change the measured extent.
    EXPECT_EQ(surface->TextExtent("8888", turned), four);
    EXPECT_GT(surface->TextExtent("8", large).cy, one.cy);
    // Empty text is zero wide, and text in Japanese must still measure.
    EXPECT_EQ(surface->TextExtent("", small).cx, 0);
    EXPECT_GT(surface->TextExtent("距離", small).cx, 0);
  });
}

}  // namespace
}  // namespace kemlog::testing
