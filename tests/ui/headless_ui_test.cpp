// The headless toolkit's own rules: timers on virtual time, posted work in order on the
// user-interface thread, paints after posted work, close requests, list rows, mouse and buttons,
// input blocked by a modal dialog, standard dialogs, and the bounded modal wait.

#include "platform/headless/headless_ui.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace kemlog::platform::headless {
namespace {

// Ids of the four controls that both templates below carry; tests find the live windows with
// Control(window, id).
constexpr ControlId kButton = 10;
constexpr ControlId kList = 11;
constexpr ControlId kCustom = 12;
constexpr ControlId kLabel = 13;

// One control table shared by both templates. The custom control's position (220, 40) is what the
// capture test subtracts from dialog coordinates, and the button's width of 50 is what makes a
// release at x = 80 fall outside it.
constexpr ControlTemplate kControls[] = {
    {kButton, ControlKind::PushButton, kVisible | kOwnerDraw, RectXywh(10, 10, 50, 20), "", {}},
    {kList, ControlKind::ListView, kVisible | kReportView, RectXywh(10, 40, 200, 100), "", {}},
    {kCustom, ControlKind::Custom, kVisible, RectXywh(220, 40, 100, 100), "", {}},
    {kLabel, ControlKind::Static, kVisible, RectXywh(10, 150, 100, 20), "start", {}},
};
// Every RunModal in this file runs this popup template. kChild has the same controls and size, but
// it is a visible child window, which is why the child-dialog test finds its page visible without
// calling Show.
constexpr DialogTemplate kTopLevel{500, kPopupWindow, {}, {400, 300}, "MS Shell Dlg", 8, kControls};
constexpr DialogTemplate kChild{501, kChildWindow | kWindowVisible, {}, {400, 300}, "MS Shell Dlg", 8, kControls};

// A dialog that writes down what it hears.
struct Recorder : DialogHandler {
  explicit Recorder(Ui& u, VirtualClock& c) : ui(u), clock(c) {}
  // self is only known once the dialog is initialised. Steps queued before RunModal read it from
  // here, so they rely on running after OnInitDialog.
  void OnInitDialog(WindowId s) override { self = s; }
  void OnCommand(ControlId id) override { commands.push_back(id); }
  // Stores the virtual tick count at each firing with the timer id, so a test can compare both the
  // order and the exact times of the firings.
  void OnTimer(int id) override { timers.emplace_back(clock.TickCount(), id); }
  void OnPaint(Canvas&) override { log.push_back("paint"); }
  void OnSize(Size s) override { sizes.push_back(s); }
  void OnListClick(ControlId, int row) override { clicks.push_back(row); }
  void OnListDoubleClick(ControlId, int row) override { doubleClicks.push_back(row); }
  void OnMouse(const MouseEvent& e) override { mouse.push_back(e); }
  void OnPostedEvent(const PostedEvent& e) override { log.push_back("event " + std::to_string(e.code)); }
  // Close requests go into the same log as paints and posted events, so their order relative to
  // those can be checked. Returning keepOpen as true refuses the close.
  bool OnClose() override {
    log.push_back("close");
    return keepOpen;
  }
  Ui& ui;
  VirtualClock& clock;
  WindowId self;
  bool keepOpen = false;
  std::vector<ControlId> commands;
  std::vector<std::pair<uint32_t, int>> timers;
  std::vector<std::string> log;
  std::vector<Size> sizes;
  std::vector<int> clicks, doubleClicks;
  std::vector<MouseEvent> mouse;
};

// The delegate of an owner-drawn or custom control: it keeps every paint state and every mouse
// event it gets.
struct Painter : ControlDelegate {
  void Paint(Canvas&, const PaintState& s) override { states.push_back(s); }
  void OnMouse(const MouseEvent& e) override { events.push_back(e); }
  std::vector<PaintState> states;
  std::vector<MouseEvent> events;
};

class HeadlessUiTest : public ::testing::Test {
 protected:
  // A short real-time bound, so a test whose dialog is never ended fails quickly instead of
  // hanging. Such a run returns -1 and sets LoopTimedOut, as the give-up tests show.
  HeadlessUiTest() { ui.SetLoopLimit(std::chrono::milliseconds(2000)); }

  VirtualClock clock;
  // Members are built in declaration order. ui must come after clock, and top after both, because
  // each takes the earlier ones by reference.
  HeadlessUi ui{clock};
  Recorder top{ui, clock};
};

// Runs `body` inside a modal top-level window and closes it afterwards.
template <typename Body>
void InsideModal(HeadlessUi& ui, Recorder& top, Body body) {
  // The step runs inside the modal loop once the dialog exists. Ending it with 7 lets the caller
  // check that RunModal returned exactly what EndDialog passed, and that the loop ended by that
  // call and not by timing out.
  ui.QueueStep([&] {
    body(top.self);
    ui.EndDialog(top.self, 7);
  });
  EXPECT_EQ(ui.RunModal(kTopLevel, {}, top), 7);
  EXPECT_FALSE(ui.LoopTimedOut());
}

TEST_F(HeadlessUiTest, TimersFireOnVirtualTimeInTheirOrderUntilKilled) {
  InsideModal(ui, top, [&](WindowId self) {
    uint32_t start = clock.TickCount();
    ui.SetTimer(self, 1, 50);
    ui.SetTimer(self, 2, 120);
    ui.AdvanceTime(300);
    // Periods of 50 and 120 over 300 ms. Timer 1 fires at 50, 100, …, 300, and timer 2 at 120 and
    // 240. The firings merge by time, so at 100 and 120 the slower timer comes second.
    std::vector<std::pair<uint32_t, int>> expected = {{50, 1},  {100, 1}, {120, 2}, {150, 1},
                                                      {200, 1}, {240, 2}, {250, 1}, {300, 1}};
    for (auto& e : expected) e.first += start;
    EXPECT_EQ(top.timers, expected);
    ui.KillTimer(self, 1);
    top.timers.clear();
    ui.AdvanceTime(200);
    // Timer 1 is killed at +300. The 200 ms that follow reach only timer 2's next two firings, at
    // 360 and 480.
    EXPECT_EQ(top.timers, (std::vector<std::pair<uint32_t, int>>{{start + 360, 2}, {start + 480, 2}}));
    // A period of 0 is stored as 10, the floor the toolkit keeps.
    ui.SetTimer(self, 3, 0);  // never faster than 10 ms
    EXPECT_EQ(ui.TimerPeriod(self, 3), std::optional<uint32_t>(10));
  });
}

// Nothing but the 250 ms timer is pending, so an idle loop jumps virtual time to it. Three
// firings, after which the handler ends the dialog, move the clock by exactly 3 × 250 = 750.
TEST_F(HeadlessUiTest, AModalLoopMovesVirtualTimeToItsTimersWhenIdle) {
  struct Ticker : Recorder {
    using Recorder::Recorder;
    void OnInitDialog(WindowId s) override {
      self = s;
      ui.SetTimer(s, 4, 250);
    }
    void OnTimer(int id) override {
      Recorder::OnTimer(id);
      if (timers.size() == 3) ui.EndDialog(self, 1);
    }
  } ticker{ui, clock};
  uint32_t start = clock.TickCount();
  EXPECT_EQ(ui.RunModal(kTopLevel, {}, ticker), 1);
  EXPECT_EQ(clock.TickCount() - start, 750u);
  // Destroying the dialog removes its timers as well.
  EXPECT_FALSE(ui.TimerPeriod(ticker.self, 4).has_value());  // gone with its window
}

TEST_F(HeadlessUiTest, WorkPostedFromOtherThreadsRunsOnTheUiThreadInOrder) {
  constexpr int kPerThread = 500;
  std::vector<std::pair<int, int>> ran;
  std::vector<std::thread::id> threads;
  std::atomic<int> finished{0};
  auto worker = [&](int which) {
    for (int i = 0; i < kPerThread; ++i) {
      ui.Post([&, which, i] {
        ran.emplace_back(which, i);
        threads.push_back(std::this_thread::get_id());
      });
    }
    // Only the second thread to finish posts the end, and it does so after all of its own posts.
    // The other thread's posts were queued before its own increment. If posted work runs in order,
    // the end therefore runs after all 1000 items.
    if (++finished == 2) ui.Post([&] { ui.EndDialog(top.self, 0); });
  };
  std::thread a(worker, 0), b(worker, 1);
  ui.RunModal(kTopLevel, {}, top);
  a.join();
  b.join();
  EXPECT_FALSE(ui.LoopTimedOut());
  ASSERT_EQ(ran.size(), 2u * kPerThread);
  int next[2] = {0, 0};
  // Each thread's items must arrive as 0, 1, 2, … of its own. How the two threads interleave is
  // left free.
  for (auto [which, i] : ran) EXPECT_EQ(i, next[which]++);
  // RunModal runs on the test thread, so every item must have run there, not on the worker that
  // posted it.
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(HeadlessUiTest, PaintsWaitForPostedWorkAndHiddenWindowsAreNotPainted) {
  InsideModal(ui, top, [&](WindowId self) {
    top.log.clear();
    ui.Invalidate(self);
    ui.PostEvent(self, PostedEvent{kDeviceChangeEvent, 0});
    ui.Post([&] { top.log.push_back("work"); });
    ui.Invalidate(self);  // coalesced with the first
    ui.RunUntilIdle();
    // The first Invalidate comes before the event and the work, yet the paint comes last, and the
    // second Invalidate adds no second paint.
    EXPECT_EQ(top.log, (std::vector<std::string>{"event 1", "work", "paint"}));
    top.log.clear();
    ui.Show(self, false);
    ui.Invalidate(self);
    ui.RunUntilIdle();
    // A hidden window is not painted, but its invalid state is kept: showing it again paints it
    // once, with no new Invalidate.
    EXPECT_TRUE(top.log.empty());
    ui.Show(self, true);
    ui.RunUntilIdle();
    EXPECT_EQ(top.log, (std::vector<std::string>{"paint"}));
  });
}

TEST_F(HeadlessUiTest, CloseRequestsEndTheModalRunUnlessRefusedAndAreDroppedForGoneWindows) {
  top.keepOpen = true;
  // The first close is refused through keepOpen, so the window must still exist in the next step.
  // The second close comes from another thread and is accepted, which ends the run with 0.
  ui.QueueStep([&] {
    ui.PostClose(top.self);
  });
  ui.QueueStep([&] {
    EXPECT_EQ(top.log.back(), "close");
    EXPECT_TRUE(ui.Exists(top.self));
    top.keepOpen = false;
    std::thread([&] { ui.PostClose(top.self); }).join();
  });
  EXPECT_EQ(ui.RunModal(kTopLevel, {}, top), 0);
  EXPECT_FALSE(ui.LoopTimedOut());
  WindowId gone = top.self;
  top.log.clear();
  // Once the window is gone, its close request and posted event are dropped without reaching the
  // handler, and Move reports failure.
  ui.PostClose(gone);
  ui.PostEvent(gone, PostedEvent{kDeviceChangeEvent, 0});
  ui.RunUntilIdle();
  EXPECT_TRUE(top.log.empty());
  EXPECT_FALSE(ui.Move(gone, RectXywh(0, 0, 1, 1)));
}

TEST_F(HeadlessUiTest, AModalLoopThatNobodyEndsGivesUpAfterItsLimit) {
  ui.SetLoopLimit(std::chrono::milliseconds(50));
  EXPECT_EQ(ui.RunModal(kTopLevel, {}, top), -1);
  EXPECT_TRUE(ui.LoopTimedOut());
}

// A dialog whose only life is its own timer: the loop turns it, but nobody ends the dialog.
struct Ticker : Recorder {
  using Recorder::Recorder;
  void OnInitDialog(WindowId s) override {
    Recorder::OnInitDialog(s);
    ui.SetTimer(s, 1, 10);
  }
};

// A dialog whose own timer keeps firing still gives up after the limit. The check against the real
// clock shows that the limit is real time, not the virtual time the timer moves.
TEST_F(HeadlessUiTest, AModalLoopTurningOnlyItsOwnTimersGivesUpAfterItsLimit) {
  ui.SetLoopLimit(std::chrono::milliseconds(50));
  Ticker ticker(ui, clock);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ui.RunModal(kTopLevel, {}, ticker), -1);
  EXPECT_TRUE(ui.LoopTimedOut());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_GT(ticker.timers.size(), 1u);
}

// A timer handler that moves the clock on by more than its period each time.
struct SlowTicker : Recorder {
  using Recorder::Recorder;
  void OnTimer(int id) override {
    Recorder::OnTimer(id);
    clock.Advance(100);
  }
};

// Each firing moves the clock by 100 on top of the 10 ms period. Advancing 1000 ms must still end,
// after roughly ten firings rather than a hundred, and without running past the target forever.
TEST_F(HeadlessUiTest, AdvancingTimeEndsEvenWhenATimerHandlerMovesTheClockOn) {
  SlowTicker ticker(ui, clock);
  ui.QueueStep([&] {
    ui.SetTimer(ticker.self, 1, 10);
    const uint32_t start = clock.TickCount();
    ui.AdvanceTime(1000);
    EXPECT_GE(clock.TickCount() - start, 1000u);
    EXPECT_LE(ticker.timers.size(), 11u);
    ui.EndDialog(ticker.self, 1);
  });
  EXPECT_EQ(ui.RunModal(kTopLevel, {}, ticker), 1);
}

TEST_F(HeadlessUiTest, ListRowsAndCells) {
  InsideModal(ui, top, [&](WindowId self) {
    WindowId list = ui.Control(self, kList);
    ui.AddListColumn(list, ListColumn{"日時", 160});
    ui.AddListColumn(list, ListColumn{"距離", 80});
    // Inserting at 0 shifts "b" down to row 1. An index past the end appends, so "c" becomes row
    // 2. A negative index is refused with -1.
    EXPECT_EQ(ui.InsertListRow(list, 0, "b"), 0);
    EXPECT_EQ(ui.InsertListRow(list, 0, "a"), 0);
    EXPECT_EQ(ui.InsertListRow(list, 9, "c"), 2);  // beyond the end: appended
    EXPECT_EQ(ui.InsertListRow(list, -1, "x"), -1);
    EXPECT_TRUE(ui.SetListCell(list, 1, 1, "1.23 km"));
    // Row 3 does not exist (there are 3 rows) and column 2 does not exist (there are 2 columns),
    // so both sets fail. A cell never set reads as "".
    EXPECT_FALSE(ui.SetListCell(list, 3, 0, "no row"));
    EXPECT_FALSE(ui.SetListCell(list, 0, 2, "no column"));
    EXPECT_EQ(ui.ListRowCount(list), 3);
    EXPECT_EQ(ui.ListCell(list, 0, 0), "a");
    EXPECT_EQ(ui.ListCell(list, 1, 0), "b");
    EXPECT_EQ(ui.ListCell(list, 1, 1), "1.23 km");
    EXPECT_EQ(ui.ListCell(list, 2, 0), "c");
    EXPECT_EQ(ui.ListCell(list, 2, 1), "");

    ui.SelectListRow(list, 1);
    ui.InsertListRow(list, 0, "first");  // the selection stays on its row
    // The selection follows its row: "b" was row 1, and after an insert at 0 it is row 2.
    EXPECT_EQ(ui.SelectedListRow(list), 2);

    EXPECT_TRUE(ui.ClickListRow(list, 3));
    EXPECT_TRUE(ui.ClickListRow(list, 7));  // below the last row
    EXPECT_TRUE(ui.DoubleClickListRow(list, 1));
    // The rows are now first, a, b, c. A click on row 3 reports 3, a click on row 7 reports -1,
    // and the double-click on row 1 reports 1 and leaves row 1 selected.
    EXPECT_EQ(top.clicks, (std::vector<int>{3, -1, 1}));
    EXPECT_EQ(top.doubleClicks, (std::vector<int>{1}));
    EXPECT_EQ(ui.SelectedListRow(list), 1);

    ui.DeleteAllListRows(list);
    EXPECT_EQ(ui.ListRowCount(list), 0);
    // Deleting every row also clears the selection to -1.
    EXPECT_EQ(ui.SelectedListRow(list), -1);
  });
}

TEST_F(HeadlessUiTest, AWorkerFillsListRowsWhileTheUiThreadSitsInAModalLoop) {
  WindowId list;
  // The two queued steps run in order, so the columns exist before the worker starts. The worker's
  // PostClose ends the run, which is why join can follow RunModal.
  ui.QueueStep([&] {
    list = ui.Control(top.self, kList);
    ui.AddListColumn(list, ListColumn{"a", 10});
    ui.AddListColumn(list, ListColumn{"b", 10});
  });
  std::thread worker;
  ui.QueueStep([&] {
    worker = std::thread([&] {
      for (int i = 0; i < 100; ++i) {
        int row = ui.InsertListRow(list, ui.ListRowCount(list), std::to_string(i));
        ui.SetListCell(list, row, 1, "x" + std::to_string(i));
      }
      ui.PostClose(top.self);
    });
  });
  ui.RunModal(kTopLevel, {}, top);
  worker.join();
  EXPECT_FALSE(ui.LoopTimedOut());
  EXPECT_EQ(ui.OffThreadCalls(), 0);
}

TEST_F(HeadlessUiTest, ButtonsClickOnReleaseInsideAndADoubleClickIsASecondClick) {
  Painter painter;
  InsideModal(ui, top, [&](WindowId self) {
    WindowId button = ui.Control(self, kButton);
    ui.SetDelegate(button, &painter);
    // Down then Up inside gives the first click. DoubleClick stands for a second press, so its Up
    // gives the second. The last pair is released at x = 80, past the 50-wide button, so it gives
    // no click.
    ui.Mouse(button, MouseAction::Down, {5, 5});
    EXPECT_TRUE(ui.IsPressed(button));
    ui.Mouse(button, MouseAction::Up, {5, 5});
    ui.Mouse(button, MouseAction::DoubleClick, {5, 5});
    ui.Mouse(button, MouseAction::Up, {5, 5});
    ui.Mouse(button, MouseAction::Down, {5, 5});
    ui.Mouse(button, MouseAction::Up, {80, 5});  // released outside: no click
    EXPECT_EQ(top.commands, (std::vector<ControlId>{kButton, kButton}));
    EXPECT_TRUE(ui.PressButton(button));
    EXPECT_EQ(top.commands.size(), 3u);

    // The mouse coming and going repaints nothing by itself; the delegate hears of both, and the
    // paints it asks for show the state.
    ui.RunUntilIdle();
    // RunUntilIdle has just flushed any pending paint, so this count is a baseline: hover and
    // leave alone must not raise it.
    const size_t paints = painter.states.size();
    ui.Hover(button);
    ui.RunUntilIdle();
    EXPECT_TRUE(ui.IsHovered(button));
    EXPECT_EQ(painter.events.back().action, MouseAction::Move);
    EXPECT_EQ(painter.states.size(), paints);
    ui.Invalidate(button);
    ui.RunUntilIdle();
    ASSERT_EQ(painter.states.size(), paints + 1);
    EXPECT_TRUE(painter.states.back().hover);
    ui.Leave(button);
    ui.RunUntilIdle();
    EXPECT_FALSE(ui.IsHovered(button));
    EXPECT_EQ(painter.states.size(), paints + 1);
    EXPECT_EQ(painter.events.back().action, MouseAction::Leave);
    ui.Invalidate(button);
    ui.RunUntilIdle();
    EXPECT_FALSE(painter.states.back().hover);

    // A disabled button and a hidden button both refuse PressButton.
    ui.Enable(button, false);
    EXPECT_FALSE(ui.PressButton(button));
    ui.Enable(button, true);
    ui.Show(button, false);
    EXPECT_FALSE(ui.PressButton(button));
    ui.SetDelegate(button, nullptr);
  });
}

TEST_F(HeadlessUiTest, TheCaptureGetsTheMouseInItsOwnCoordinates) {
  Painter painter;
  InsideModal(ui, top, [&](WindowId self) {
    WindowId custom = ui.Control(self, kCustom);  // at (220, 40) in the dialog
    ui.SetDelegate(custom, &painter);
    // The capture sends Down, Move and Up to the custom control even when they happen over the
    // dialog. The dialog point (400, 50) minus the control's origin (220, 40) gives (180, 10).
    // After ReleaseCapture the next move goes to the dialog itself.
    ui.Mouse(custom, MouseAction::Down, {10, 10}, MouseButton::Right);
    ui.SetCapture(custom);
    ui.Mouse(self, MouseAction::Move, {400, 50}, MouseButton::None);  // dragged out over the dialog
    ui.Mouse(self, MouseAction::Up, {400, 50}, MouseButton::Right);
    ui.ReleaseCapture();
    ui.Mouse(self, MouseAction::Move, {5, 6}, MouseButton::None);
    ui.SetDelegate(custom, nullptr);
  });
  ASSERT_EQ(painter.events.size(), 3u);
  EXPECT_EQ(painter.events[1].at, (Point{180, 10}));
  EXPECT_EQ(painter.events[2].action, MouseAction::Up);
  ASSERT_EQ(top.mouse.size(), 1u);
  EXPECT_EQ(top.mouse[0].at, (Point{5, 6}));
}

TEST_F(HeadlessUiTest, AModalDialogDisablesItsOwnerUntilItEnds) {
  Recorder inner{ui, clock};
  InsideModal(ui, top, [&](WindowId self) {
    WindowId ownerButton = ui.Control(self, kButton);
    // Queued from inside the outer step, this runs inside the inner modal loop. There the owner is
    // disabled and its button refuses presses, while the inner dialog's button works.
    ui.QueueStep([&] {
      EXPECT_FALSE(ui.IsEnabled(self));
      EXPECT_FALSE(ui.PressButton(ownerButton));
      EXPECT_EQ(ui.ActiveModal(), inner.self);
      EXPECT_TRUE(ui.PressButton(ui.Control(inner.self, kButton)));
      ui.EndDialog(inner.self, 3);
    });
    EXPECT_EQ(ui.RunModal(kTopLevel, self, inner), 3);
    // Ending the inner dialog enables the owner again, so only this later press reaches
    // top.commands.
    EXPECT_TRUE(ui.IsEnabled(self));
    EXPECT_TRUE(ui.PressButton(ownerButton));
  });
  EXPECT_EQ(inner.commands, (std::vector<ControlId>{kButton}));
  EXPECT_EQ(top.commands, (std::vector<ControlId>{kButton}));
}

TEST_F(HeadlessUiTest, ChildDialogsLiveInTheirParentAndHearResizes) {
  Recorder child{ui, clock};
  InsideModal(ui, top, [&](WindowId self) {
    WindowId page = ui.CreateChildDialog(kChild, self, child);
    ASSERT_TRUE(page);
    EXPECT_EQ(child.self, page);
    EXPECT_TRUE(ui.IsVisible(page));
    EXPECT_EQ(ui.Text(ui.Control(page, kLabel)), "start");
    // Move changes the size from the template's 400×300 to 894×562, and this is reported through
    // OnSize. A second Resize to an unchanged size is not reported. Resize keeps the position at
    // (3, 55).
    ui.Move(page, RectXywh(3, 55, 894, 562));
    ui.Resize(page, Size{900, 600});
    ui.Resize(page, Size{900, 600});  // the same size: no notice
    EXPECT_EQ(child.sizes, (std::vector<Size>{{894, 562}, {900, 600}}));
    EXPECT_EQ(ui.Geometry(page), RectXywh(3, 55, 900, 600));
    ui.DestroyWindow(page);
    EXPECT_FALSE(ui.Exists(page));
    // The destroyed page cannot be a parent, so creating a child in it fails.
    EXPECT_FALSE(ui.CreateChildDialog(kChild, page, child));  // no such parent
  });
}

TEST_F(HeadlessUiTest, FileDialogsTakeQueuedAnswersAndCancelWithoutOne) {
  // Answers are used in the order they were queued. Once none are left, the dialog answers as if
  // cancelled, so the third call also gets nullopt. Every request, answered or not, is recorded.
  ui.QueueFileDialogAnswer(std::string("/data/fw.bin"));
  ui.QueueFileDialogAnswer(std::nullopt);
  FileDialogRequest request;
  request.title = "ファイルを開く";
  request.filter = "Bin Files(*.bin) |*.bin| All Files(*.*) |*.*||";
  request.defaultExtension = "*.bin";
  request.flags = kHideReadOnly | kPathMustExist | kFileMustExist;
  EXPECT_EQ(ui.FileDialog(request), std::optional<std::string>("/data/fw.bin"));
  EXPECT_EQ(ui.FileDialog(request), std::nullopt);
  EXPECT_EQ(ui.FileDialog(request), std::nullopt);
  auto requests = ui.FileDialogRequests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].filter, request.filter);
  EXPECT_EQ(requests[0].flags, request.flags);

  ui.ShowMessageBox({}, "ファイルが開けません", "KEM LOG");
  auto boxes = ui.MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "ファイルが開けません");
}

TEST_F(HeadlessUiTest, CursorsInstancesAndFonts) {
  {
    WaitCursor wait(ui);
    EXPECT_EQ(ui.Cursor(), CursorKind::Wait);
  }
  EXPECT_EQ(ui.Cursor(), CursorKind::Arrow);

  // The first claim succeeds. After another instance's window with the title "KEM LOG" is added, a
  // claim with a different title still succeeds. The same title fails and activates that window.
  EXPECT_TRUE(ui.ClaimSingleInstance("#32770", "KEM LOG"));
  ui.AddOtherInstanceWindow("#32770", "KEM LOG");
  EXPECT_TRUE(ui.ClaimSingleInstance("#32770", "KEM"));
  EXPECT_FALSE(ui.ClaimSingleInstance("#32770", "KEM LOG"));
  EXPECT_EQ(ui.ActivatedWindows(), (std::vector<std::string>{"KEM LOG"}));

  // A font file that cannot be added is refused and is not added to PrivateFonts.
  EXPECT_FALSE(ui.AddPrivateFont("/no/such/font.ttf"));
  EXPECT_EQ(ui.PrivateFonts().size(), 1u);
}

}  // namespace
}  // namespace kemlog::platform::headless
