// Speed of the window on the offscreen platform: one slot change (handler and
// report), the time from creating the application object to the first
// report, beside a bare window with the same fourteen Qt controls, the
// catalogue's list opened over the 90 slots until its table is first painted,
// and the explanation's window opened by F1 until its text is first painted.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "catalogue/record.h"
#include "catalogue/run_catalogue.h"
#include "qt/catalogue_list_window.h"
#include "qt/explanation_window.h"
#include "qt/maindiz.h"
#include "qt/qt_text.h"
#include "report/report.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// One start-up in this process: returns nanoseconds to the first report.
long long StartOnce(bool ours, int argc, char** argv) {
  diz::dvi = diz::dvi_;
  // The bare window shows the same 19 lines, so that drawing the report's text
  // counts on both sides and the ratio shows what our code adds.
  QString report_text;
  if (!ours) {
    diz::Tdiz model;
    model.Calibrate(diz::dvi_.slot(diz::kReferenceSlot));
    diz::EngineValues v;
    v.nazv = diz::SlotName(diz::dvi_.slot(1));
    v.obor0 = diz::dvi_.slot(1).obor0;
    v.moch0 = diz::dvi_.slot(1).moch0;
    v.DD = diz::dvi_.slot(1).DD;
    v.SS = diz::dvi_.slot(1).SS;
    v.bb = 1;
    model.SetData(v.nazv, 0, v.obor0, v.moch0, v.DD, v.SS, 1, 0);
    model.Recalc();
    model.GetData(v);
    for (const std::string& line : diz::BuildReport(1, "50", v, '.').lines) {
      report_text += diz::ToQt(line) + QLatin1Char('\n');
    }
    report_text.chop(1);
  }
  const auto t0 = Clock::now();
  QApplication app(argc, argv);
  bool reported = false;
  diz::RunCatalogue run(diz::dvi);
  std::unique_ptr<QWidget> window;
  if (ours) {
    auto* form = new diz::TmaindizForm(run);
    window.reset(form);
    form->show();
    while (!form->model()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    reported = true;
  } else {
    window = std::make_unique<QWidget>();
    window->setGeometry(209, 240, 812, 460);
    auto* memo = new QPlainTextEdit(QStringLiteral("Memo1"), window.get());
    memo->setGeometry(8, 8, 561, 401);
    (new QPushButton(QStringLiteral("&Close"), window.get()))->setGeometry(592, 352, 75, 25);
    const int tops[] = {24, 64, 104, 144, 192, 232, 296};
    for (int top : tops) {
      (new QLabel(QStringLiteral("label"), window.get()))->setGeometry(608, top - 16, 121, 13);
      (new QLineEdit(window.get()))->setGeometry(608, top, 121, 21);
    }
    (new QPushButton(QStringLiteral("Изменения"), window.get()))->setGeometry(656, 256, 75, 25);
    (new QSpinBox(window.get()))->setGeometry(608, 256, 33, 22);
    (new QLabel(QStringLiteral("Label3"), window.get()))->move(608, 320);
    (new QSpinBox(window.get()))->setGeometry(712, 320, 17, 22);
    (new QPushButton(QStringLiteral("Нулевой расчет"), window.get()))
        ->setGeometry(672, 352, 75, 25);
    window->show();
    QTimer::singleShot(0, [&] {
      memo->setPlainText(report_text);
      reported = true;
    });
    while (!reported) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  const auto t1 = Clock::now();
  window.reset();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count();
}

// Runs this program again as a child that starts once and prints its time.
double ChildSeconds(const char* kind) {
  int fds[2];
  if (::pipe(fds) != 0) return 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  char self[] = "/proc/self/exe";
  char flag[] = "--startup-child";
  std::string kind_arg = kind;
  char* args[] = {self, flag, kind_arg.data(), nullptr};
  pid_t pid;
  posix_spawn(&pid, self, &actions, nullptr, args, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  char buf[64] = {};
  const ssize_t n = ::read(fds[0], buf, sizeof buf - 1);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return n > 0 ? std::atoll(buf) / 1e9 : 0;
}

void BM_StartToFirstReport(benchmark::State& state) {
  const bool ours = state.range(0) == 1;
  for (auto _ : state) state.SetIterationTime(ChildSeconds(ours ? "ours" : "bare"));
  state.SetLabel(ours ? "TmaindizForm" : "bare Qt window, same controls and report text");
}
BENCHMARK(BM_StartToFirstReport)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_SlotChange(benchmark::State& state) {
  diz::RunCatalogue run;
  run.Start(diz::dvi_);
  diz::TmaindizForm form(run);
  form.show();
  while (!form.model()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  int slot = 1;
  for (auto _ : state) {
    slot = slot % diz::SAM40 + 1;
    form.SpinEdit1->setText(QString::number(slot));  // raises the change handler
  }
  if (form.Memo1->toPlainText().split('\n').size() != 19) state.SkipWithError("no report");
}
BENCHMARK(BM_SlotChange)->Unit(benchmark::kMicrosecond);

// Notes the first paint of the widget it watches.
class PaintSeen : public QObject {
 public:
  bool seen = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) seen = true;
    return QObject::eventFilter(watched, event);
  }
};

// The calculator's window over run, shown, once it has its model.
std::unique_ptr<diz::TmaindizForm> ShownWindow(diz::RunCatalogue& run) {
  auto form = std::make_unique<diz::TmaindizForm>(run);
  form->show();
  while (!form->model()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return form;
}

// The list as Ctrl+F or F4 opens it beside the window the first time: its
// window made, its 90 rows filled, shown, until its table has been painted.
void BM_OpenCatalogueList(benchmark::State& state) {
  diz::RunCatalogue run;
  run.Start(diz::dvi_);
  int rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto form = ShownWindow(run);
    state.ResumeTiming();
    form->OpenCatalogueList();
    PaintSeen paint;
    diz::CatalogueListWindow& list = form->catalogueList();
    list.table()->viewport()->installEventFilter(&paint);
    while (!paint.seen) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    rows = list.model()->rowCount();
    state.PauseTiming();
    form.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  if (rows != diz::SAM40) state.SkipWithError("not every slot listed");
}
BENCHMARK(BM_OpenCatalogueList)->Unit(benchmark::kMillisecond);

// The explanation as F1 opens it beside the window the first time, slot 6's
// after "Нулевой расчет": its window made, the explanation written from the
// model's trace and shown, until its text has been painted.
void BM_OpenExplanation(benchmark::State& state) {
  diz::RunCatalogue run;
  run.Start(diz::dvi_);
  int lines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto form = ShownWindow(run);
    form->SpinEdit1->setText(QStringLiteral("6"));
    form->Button1->click();
    state.ResumeTiming();
    form->reportOutput().Take(diz::ReportAction::kExplain);
    PaintSeen paint;
    diz::ExplanationWindow& explanation = form->explanationWindow();
    explanation.text()->viewport()->installEventFilter(&paint);
    while (!paint.seen) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    lines = explanation.text()->blockCount();
    state.PauseTiming();
    form.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  if (lines < diz::kReportLines) state.SkipWithError("no explanation shown");
}
BENCHMARK(BM_OpenExplanation)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen platform's note at every window shown ("does not support
  // propagateSizeHints()") would bury the table.
  static const QtMessageHandler qt_handler = qInstallMessageHandler(nullptr);
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& m) {
    if (!m.startsWith(QLatin1String("This plugin does not support"))) qt_handler(type, context, m);
  });
  if (argc == 3 && std::strcmp(argv[1], "--startup-child") == 0) {
    int qt_argc = 1;
    std::printf("%lld\n", StartOnce(std::strcmp(argv[2], "ours") == 0, qt_argc, argv));
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  // The start-ups run in children; the slot change needs an application here.
  QApplication app(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
