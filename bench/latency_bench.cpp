// From a CÀLCUL click on the real main screen to the result or error screen painted, on the
// offscreen platform: the first click that creates the screen, the same click again after the
// return button, and the same two for the error-management screen `Formres1`.
#include "main_screen.h"
#include "messagebox.h"

// Both programs name their main screen General, each in its own namespace and directory.
#include "facing/ui/general.h"
#include "grooving/ui/general.h"

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

using Texts = std::map<const char *, const char *>;
using Clock = std::chrono::steady_clock;

// CPU time of this thread: what the click costs, whatever else the machine is running.
double threadCpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Program {
    const char *name;
    std::function<std::unique_ptr<torn::ui::MainScreen>()> make;
    Texts plan;      // restrictions and inertia that end on the four-pass screen rescil3
    Texts diagnosis; // what to change then to end on Formres1
};

const Program kPrograms[] = {
    {"sulcam", [] { return std::make_unique<torn::grooving::General>(); },
     {{"x1", "100000"}, {"x2", "0,2"}, {"x3", "100000"}, {"x4", "1E-10"}, {"x8", "5"}, {"x9", "0,3"},
      {"x23", "1000"}},
     {{"x2", "11"}}},
    {"planor", [] { return std::make_unique<torn::facing::General>(); },
     {{"x2", "0,2"}, {"x4", "0,00001"}, {"x8", "5"}, {"x9", "0,3"}, {"x20", "10"}, {"x21", "1000"}},
     {{"x20", "0,19999"}}},
};

// Notes the first paint of a top-level window with a given name, wherever it was created.
class PaintWatch : public QObject {
public:
    QString target;
    bool painted = false;
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && object->isWidgetType()) {
            auto *window = static_cast<QWidget *>(object)->window();
            if (window->objectName() == target)
                painted = true;
        }
        return false;
    }
};

PaintWatch *watch;
bool messageShown;

struct Session {
    std::unique_ptr<torn::ui::MainScreen> main;

    Session(const Program &p, bool diagnosis)
    {
        main = p.make();
        for (auto [name, text] : p.plan)
            main->field(name)->setText(QString::fromLatin1(text));
        if (diagnosis)
            for (auto [name, text] : p.diagnosis)
                main->field(name)->setText(QString::fromLatin1(text));
        main->showAtStart();
        settle();
    }
    ~Session()
    {
        main.reset(); // with the result and error screens it created
        settle();
    }
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        while (QCoreApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents)) {
        }
    }
    // The timed part: click and wait until the screen has painted; false if it never did.
    // Kept out of line so that a profiler can collect exactly this (callgrind --toggle-collect).
    [[gnu::noinline]] bool click(const char *screen, Clock::duration &elapsed, double &cpu)
    {
        watch->target = QString::fromLatin1(screen);
        watch->painted = false;
        messageShown = false;
        QPushButton *calcular = main->button("calcular");
        const double cpu0 = threadCpuSeconds();
        const auto t0 = Clock::now();
        QTest::mouseClick(calcular, Qt::LeftButton);
        QElapsedTimer limit;
        limit.start();
        while (!watch->painted && !messageShown && limit.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        elapsed = Clock::now() - t0;
        cpu = threadCpuSeconds() - cpu0;
        return watch->painted;
    }
    // Back to the main screen through the screen's return button, as the user would.
    void back(const char *screen)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(screen))
                if (auto *button = w->findChild<QPushButton *>(QStringLiteral("Command1")))
                    QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
};

const char *screenOf(bool diagnosis) { return diagnosis ? "Formres1" : "rescil3"; }

// A fresh main screen every iteration, so every click is the one that creates the screen.
void firstClick(benchmark::State &st, const Program *p, bool diagnosis)
{
    double cpuTotal = 0;
    for (auto _ : st) {
        Session s(*p, diagnosis);
        Clock::duration elapsed;
        double cpu = 0;
        if (!s.click(screenOf(diagnosis), elapsed, cpu)) {
            st.SkipWithError("the screen was never painted");
            break;
        }
        st.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        cpuTotal += cpu;
    }
    st.counters["cpu_ms"] = benchmark::Counter(cpuTotal * 1e3, benchmark::Counter::kAvgIterations);
}

// One main screen: the first click happens before the timing, then return and click again.
void laterClick(benchmark::State &st, const Program *p, bool diagnosis)
{
    Session s(*p, diagnosis);
    Clock::duration elapsed;
    double cpu = 0, cpuTotal = 0;
    bool ok = s.click(screenOf(diagnosis), elapsed, cpu);
    for (auto _ : st) {
        if (!ok)
            break;
        s.back(screenOf(diagnosis));
        ok = s.click(screenOf(diagnosis), elapsed, cpu);
        st.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        cpuTotal += cpu;
    }
    if (!ok)
        st.SkipWithError("the screen was never painted");
    st.counters["cpu_ms"] = benchmark::Counter(cpuTotal * 1e3, benchmark::Counter::kAvgIterations);
}

const bool registered = [] {
    for (const Program &p : kPrograms) {
        for (bool diagnosis : {false, true}) {
            const std::string suffix = std::string(p.name) + "/" + screenOf(diagnosis);
            // The very first click of the process: fonts, styles and caches still cold. Only
            // meaningful as the first benchmark a process runs; run it alone with a filter.
            benchmark::RegisterBenchmark(("cold/" + suffix).c_str(), firstClick, &p, diagnosis)
                ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("first/" + suffix).c_str(), firstClick, &p, diagnosis)
                ->UseManualTime()->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("later/" + suffix).c_str(), laterClick, &p, diagnosis)
                ->UseManualTime()->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

} // namespace

// The offscreen platform warns on every raise(); the warning would be timed and flood the output.
QtMessageHandler standardHandler;
void quietRaise(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text != QLatin1String("This plugin does not support raise()"))
        standardHandler(type, context, text);
}

int main(int argc, char **argv)
{
    standardHandler = qInstallMessageHandler(quietRaise);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PaintWatch paintWatch;
    watch = &paintWatch;
    app.installEventFilter(&paintWatch);
    // No calculation here should stop on a message; one that does ends its wait at once.
    torn::ui::setMessageHandler([](QWidget *, const QString &text) {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
        messageShown = true;
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
