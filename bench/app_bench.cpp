// The control program against the simulated board: start-up to "Ready", a 1,000-line
// register script, a refresh in which every bound control changes, and peak memory.
// Prints figures beside the targets, and whether each is met; run by hand:
// build/bin/app_bench [start-ups]
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Prop.h"
#include "board_library.h"
#include "board_sim.h"
#include "core/panels.h"
#include "dialogs.h"
#include "entry.h"
#include "main.h"
#include "port_folder.h"
#include "scrProg.h"

namespace {

using Clock = std::chrono::steady_clock;
using Image = std::array<std::uint8_t, vexo::RegisterImage::count>;  // registers 0x40-0x7E

constexpr double byteMs = 10.0 / 115200.0 * 1000.0;
constexpr int first = vexo::RegisterImage::first;
constexpr int scriptLines = 1000;
constexpr int scriptLast = 0x7C;

double msSince(Clock::time_point t0, Clock::time_point t1 = Clock::now())
{
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

long peakMemoryKb()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    char line[256];
    long kb = 0;
    while (f && std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld", &kb) == 1)
            break;
    if (f)
        std::fclose(f);
    return kb;
}

// No box may block a timed run; any that comes up unexpectedly is printed.
class QuietDialogs final : public Dialogs {
public:
    int shown = 0;
    QStringList expected;

    void message(const QString& text) override { note(text); }
    void error(const QString& text, const QString&) override { note(text); }
    bool question(const QString& text, const QString&) override { return note(text), true; }
    void exception(const QString& text) override { note(text); }
    std::optional<QString> openFileName(const FileDialog&) override { return std::nullopt; }
    std::optional<QString> saveFileName(const FileDialog&) override { return std::nullopt; }
    int execModal(QDialog&) override { return 1; }

private:
    void note(const QString& text)
    {
        ++shown;
        if (!expected.contains(text))
            std::fprintf(stderr, "box: %s\n", qPrintable(text));
    }
};

// Runs a hook once the main window's first show event, and with it the start-up, is done.
class BenchApplication : public QApplication {
public:
    using QApplication::QApplication;
    std::function<void()> afterStartUp;

    bool notify(QObject* receiver, QEvent* event) override
    {
        const bool startUp = event->type() == QEvent::Show && Form1 && receiver == Form1;
        const bool result = QApplication::notify(receiver, event);
        if (startUp && afterStartUp)
            std::exchange(afterStartUp, nullptr)();
        return result;
    }
};

// Register values 0x40-0x7E as the codec powers up: gains at their 0 dB or lowest steps,
// tone flat, every detector bit of 0x4D set (so each status box reads 0x4D at start-up).
Image powerUp()
{
    Image v{};
    v[0x44 - first] = v[0x45 - first] = 0x3F;
    v[0x4D - first] = 0x9F;
    v[0x4F - first] = v[0x50 - first] = 0x0C;
    v[0x5C - first] = v[0x5D - first] = v[0x5E - first] = 0x0F;
    return v;
}

// A playback set-up, the state a power-on script brings the codec to.
Image playback()
{
    static constexpr std::uint8_t bytes[] = {
        0x30, 0x30, 0x28, 0x28, 0x3A, 0x3A, 0x14, 0x15,  // 0x40
        0x03, 0xEF, 0x05, 0x5F, 0x0A, 0x20, 0x00, 0x18,  // 0x48
        0x18, 0x01, 0x33, 0x85, 0x05, 0x10, 0x21, 0x11,  // 0x50
        0x11, 0x33, 0x10, 0x00, 0x12, 0x0F, 0x0C, 0x45,  // 0x58
        0x41, 0x34, 0x12, 0xCC, 0x3E, 0x34, 0x12, 0xCC,  // 0x60
        0x3E,                                            // 0x68
    };
    Image v{};
    std::copy(std::begin(bytes), std::end(bytes), v.begin());
    return v;
}

// Lines over 0x40-0x7C in turn, ending with a whole pass; each pass steps every register
// from its power-up value toward the playback value, and the last pass writes the latter.
QByteArray script()
{
    const Image from = powerUp(), to = playback();
    const int span = scriptLast - first + 1;
    const int shift = (span - 1) - (scriptLines - 1) % span;
    const int lastPass = (scriptLines - 1 + shift) / span;
    QByteArray text;
    for (int i = 0; i < scriptLines; ++i) {
        const int reg = first + (i + shift) % span, pass = (i + shift) / span;
        const int a = from[reg - first], b = to[reg - first];
        text += QByteArray("0x") + QByteArray::number(reg, 16) + ", 0x" +
                QByteArray::number(a + (b - a) * pass / lastPass, 16) + "\n";
    }
    return text;
}

// Two images between which every bound control must change: each bound bit flips, each
// field stays where its control can show it on both sides, and the power-time value moves
// from one entry of the selected capacitor's row to another.
std::array<Image, 2> fullChange(const TForm1& f)
{
    Image a{};
    for (int r = 0x40; r <= 0x68; ++r)
        a[r - first] = 0x55;
    a[0x44 - first] = a[0x45 - first] = 0x50;           // attenuation fields 16 and 47
    a[0x4F - first] = a[0x50 - first] = 0x18;           // input gain fields 24 and 39
    a[0x47 - first] = a[0x4A - first] = a[0x4E - first] = a[0x53 - first] = 0x15;  // 3-item codes 1, 2
    a[0x54 - first] = 0x55;                             // bit length code 1, 2
    a[0x4D - first] = 0x9F;                             // all detector bits, then none
    a[0x5C - first] = a[0x5D - first] = a[0x5E - first] = 0x48;  // tone fields 8 and 23
    a[0x5F - first] = 0x55;                             // 3D depth code 5 and 10
    Image b = a;
    for (int r = 0x40; r <= 0x68; ++r)
        b[r - first] = static_cast<std::uint8_t>(~a[r - first]);
    const auto& row = vexo::powerTimeTable[static_cast<std::size_t>(f.cbVcomCap->itemIndex())];
    std::vector<std::uint8_t> times;
    for (std::uint8_t t : row)
        if (t != 0)
            times.push_back(t);
    a[0x7D - first] = static_cast<std::uint8_t>(0x80 | times.front());
    b[0x7D - first] = times.back();
    return {a, b};
}

void loadBoard(boardsim::Board& board, const Image& image)
{
    for (int r = first; r <= vexo::RegisterImage::last; ++r)
        board.setCodec(r, image[r - first]);
}

// As a script leaves it: the image as given, unmasked; the board too when there is one.
void setImage(TForm1& f, const Image& image, boardsim::Board* board)
{
    for (int r = first; r <= vexo::RegisterImage::last; ++r)
        f.registerImage.storeUnmasked(r, image[r - first]);
    if (board)
        loadBoard(*board, image);
}

// The bound controls that changed during one refresh, by kind.
std::string changedControls(TForm1& f, const std::function<void()>& refresh)
{
    QObject context;
    std::set<QObject*> changed;
    auto watch = [&](auto* control, auto signal) {
        QObject::connect(control, signal, &context, [&changed, control] { changed.insert(control); });
    };
    std::vector<std::pair<const char*, std::vector<QObject*>>> kinds(6);
    kinds[0].first = "tracks";
    for (auto& row : f.trackBindings)
        watch(row.trackBar, &QSlider::valueChanged), kinds[0].second.push_back(row.trackBar);
    kinds[1].first = "check boxes";
    for (auto& row : f.checkBindings)
        watch(row.checkBox, &QAbstractButton::toggled), kinds[1].second.push_back(row.checkBox);
    kinds[2].first = "combos";
    for (auto& row : f.comboBindings)
        watch(row.comboBox, &QComboBox::currentIndexChanged), kinds[2].second.push_back(row.comboBox);
    kinds[3].first = "radio groups";
    for (auto& row : f.radioBindings) {
        for (int i = 0; i < row.radioGroup->items().size(); ++i)
            QObject::connect(row.radioGroup->itemButton(i), &QAbstractButton::toggled, &context,
                             [&changed, g = row.radioGroup] { changed.insert(g); });
        kinds[3].second.push_back(row.radioGroup);
    }
    kinds[4].first = "status boxes";
    for (CheckBox* box : {f.rbHPDP, f.rdSTHC, f.rdSTHL, f.rdSTHR, f.rdSTSL, f.rdSTSR})
        watch(box, &QAbstractButton::toggled), kinds[4].second.push_back(box);
    kinds[5].first = "power-time (the checked one moves)";
    for (RadioButton* b : {f.rbPOW0, f.rbPOW1, f.rbPOW2, f.rbPOW3})
        watch(b, &QAbstractButton::toggled), kinds[5].second.push_back(b);
    refresh();
    std::string text;
    for (const auto& [name, controls] : kinds) {
        const auto n = std::count_if(controls.begin(), controls.end(), [&](QObject* c) { return changed.count(c); });
        text += (text.empty() ? "" : ", ") + std::to_string(n) + "/" + std::to_string(controls.size()) + " " + name;
    }
    return text;
}

struct RefreshFigures {
    double medianMs = 0, maxMs = 0;
    std::size_t exchanges = 0;  // of one refresh
    std::string changed;
};

// Alternates the two images, timing RefreshControls each time, with the flags as after a script.
RefreshFigures timeFullRefresh(TForm1& f, boardsim::Board* board, int runs)
{
    f.historyEnabled = false;
    const auto images = fullChange(f);
    RefreshFigures out;
    // Towards the image with the detector bits set: each status box changes and reads 0x4D.
    setImage(f, images[1], board);
    RefreshControls();
    setImage(f, images[0], board);
    if (board)
        board->clearLog();
    out.changed = changedControls(f, RefreshControls);
    if (board)
        out.exchanges = board->requests().size();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        setImage(f, images[static_cast<std::size_t>((i + 1) % 2)], board);
        const auto t0 = Clock::now();
        RefreshControls();
        times.push_back(msSince(t0));
    }
    out.medianMs = median(times);
    out.maxMs = *std::max_element(times.begin(), times.end());
    return out;
}

struct ScriptFigures {
    double linesPerSecond = 0;
    double medianLineMs = 0;
    double refreshMs = 0;  // the refresh at the script's end
    std::size_t refreshWrites = 0, refreshReads = 0;
};

// The rate is taken between the progress bar's steps before line 1 and before the last line.
ScriptFigures timeScript(TForm1& f, boardsim::Board& board, const QString& file, bool paced)
{
    // Back to the power-up state, so that the refresh at the end has the same work each time.
    board.setPaced(false);
    f.historyEnabled = false;
    setImage(f, powerUp(), &board);
    RefreshControls();
    board.setPaced(paced);
    board.clearLog();

    std::vector<Clock::time_point> steps(scriptLines);
    QObject context;
    QObject::connect(scriptProgress->ProgressBar1, &QProgressBar::valueChanged, &context,
                     [&](int v) { steps.at(static_cast<std::size_t>(v)) = Clock::now(); });
    f.RunScript(file);
    const auto end = Clock::now();

    ScriptFigures out;
    std::vector<double> lines;
    for (std::size_t i = 2; i < steps.size(); ++i)
        lines.push_back(msSince(steps[i - 1], steps[i]));
    out.medianLineMs = median(lines);
    out.linesPerSecond = 1000.0 * static_cast<double>(lines.size()) / msSince(steps[1], steps.back());
    out.refreshMs = msSince(steps.back(), end) - out.medianLineMs;
    const auto log = board.requests();
    for (std::size_t i = scriptLines; i < log.size(); ++i)
        ++((log[i].command() & 0xF0) == 0x10 ? out.refreshReads : out.refreshWrites);
    return out;
}

// The same number of paced one-byte writes straight through the library: what the simulated
// line allows at this moment, without the program.
struct LibraryFigures {
    double writesPerSecond = 0, medianMs = 0;
};

LibraryFigures libraryWrites(TForm1& f, boardsim::Board& board)
{
    board.setPaced(true);
    std::vector<double> times;
    const auto t0 = Clock::now();
    for (int i = 0; i < scriptLines; ++i) {
        std::uint8_t v = 0;
        const auto t = Clock::now();
        f.entryPoints.writeDataProc(deviceCodec, first + i % (scriptLast - first + 1), &v, 1);
        times.push_back(msSince(t));
    }
    return {1000.0 * scriptLines / msSince(t0), median(times)};
}

struct StartUp {
    double totalMs = 0, beforeFirstExchangeMs = 0;
    int refreshReads = 0;
    long peakKb = 0;
};

constexpr int startUpRequests = 1 + 8 + 2 + 41;  // probe, set-up packets, interface writes, reads

// One start-up in a process of its own, from program start to the end of the start-up;
// prints its figures for the parent.
int startUpOnce(int argc, char** argv)
{
    boardsim::PortFolder ports;
    boardsim::Board board({.paced = true});
    loadBoard(board, powerUp());
    board.linkAs(ports.path(), 1);
    QuietDialogs quiet;
    setDialogs(&quiet);
    BoardLibrary::setFiles({TOLLAN_LIBRARY_PATH});

    const auto start = Clock::now();
    BenchApplication app(argc, argv);
    Clock::time_point ready{};
    bool online = false;
    app.afterStartUp = [&] {
        ready = Clock::now();
        online = Form1->StatusBar1->simpleText() == QLatin1String("Ready") && Form1->historyEnabled;
        QTimer::singleShot(0, Form1, [] { Form1->close(); });
    };
    runApplication();
    setDialogs(nullptr);

    const auto log = board.requests();
    int reads = 0;
    for (std::size_t i = startUpRequests; i < log.size(); ++i)
        reads += (log[i].command() & 0xF0) == 0x10 ? 1 : 0;
    if (!online || quiet.shown || log.size() < startUpRequests || reads != int(log.size()) - startUpRequests) {
        std::fprintf(stderr, "start-up did not reach Ready as expected\n");
        return 1;
    }
    // Paced, a request is logged when its last byte has crossed the line.
    const auto probeSent = log.front().received - std::chrono::microseconds(static_cast<long>(7 * byteMs * 1000));
    std::printf("%.3f %.3f %d %ld\n", msSince(start, ready), msSince(start, probeSent), reads, peakMemoryKb());
    return 0;
}

StartUp startUpInChild(const std::string& self)
{
    StartUp s;
    FILE* p = ::popen(("'" + self + "' --start-up-once").c_str(), "r");
    const bool read = p && std::fscanf(p, "%lf %lf %d %ld", &s.totalMs, &s.beforeFirstExchangeMs, &s.refreshReads,
                                       &s.peakKb) == 4;
    if (!p || ::pclose(p) != 0 || !read) {
        std::fprintf(stderr, "start-up run failed\n");
        std::exit(1);
    }
    return s;
}

void row(const char* figure, const std::string& measured, const std::string& wire, const std::string& ratio,
         const std::string& target, std::optional<bool> met = std::nullopt)
{
    std::string line(256, '\0');
    line.resize(static_cast<std::size_t>(std::snprintf(line.data(), line.size(), "%-50s %16s %16s %7s   %-36s %s",
                                                       figure, measured.c_str(), wire.c_str(), ratio.c_str(),
                                                       target.c_str(), met ? (*met ? "met" : "not met") : "")));
    std::printf("%s\n", line.substr(0, line.find_last_not_of(' ') + 1).c_str());
}

std::string fmt(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// Qt's notes about the offscreen platform would bury the table.
void dropQtNotes(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg || type == QtCriticalMsg)
        qt_message_output(type, context, text);
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropQtNotes);
    if (argc > 1 && std::strcmp(argv[1], "--start-up-once") == 0)
        return startUpOnce(argc, argv);
    const int startUps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    constexpr int refreshRuns = 41;

    // 1. Start-ups, each in a fresh process as the program starts.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<double> totals, before;
    StartUp s;
    long startUpPeakKb = 0;
    for (int i = 0; i < startUps; ++i) {
        s = startUpInChild(self);
        totals.push_back(s.totalMs);
        before.push_back(s.beforeFirstExchangeMs);
        startUpPeakKb = std::max(startUpPeakKb, s.peakKb);
    }

    // 2-4. One session of the program: scripts, full refreshes, then its peak memory.
    boardsim::PortFolder ports;
    boardsim::Board board;
    loadBoard(board, powerUp());
    board.linkAs(ports.path(), 1);
    QuietDialogs quiet;
    setDialogs(&quiet);
    BoardLibrary::setFiles({TOLLAN_LIBRARY_PATH});
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("script.csv"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(script()) < 0)
        return 1;
    out.close();

    BenchApplication app(argc, argv);
    ScriptFigures paced, unpaced;
    LibraryFigures library;
    RefreshFigures online, offline;
    bool started = false;
    app.afterStartUp = [&] {
        QTimer::singleShot(0, Form1, [&] {
            TForm1& f = *Form1;
            started = f.portNumber == 1 && quiet.shown == 0;
            if (started) {
                library = libraryWrites(f, board);
                paced = timeScript(f, board, file, true);
                unpaced = timeScript(f, board, file, false);
                board.setPaced(false);
                online = timeFullRefresh(f, &board, refreshRuns);
            }
            f.close();
        });
    };
    runApplication();
    if (!started) {
        std::fprintf(stderr, "the program did not find the simulated board\n");
        return 1;
    }
    {
        // Offline: no library, so the start-up ends at once and writes go nowhere.
        BoardLibrary::setFiles({});
        quiet.expected << QStringLiteral("Cannot load DLL");
        TForm1 window;
        Form1 = &window;
        window.show();
        offline = timeFullRefresh(window, nullptr, refreshRuns);
        window.close();
        Form1 = nullptr;
    }
    setDialogs(nullptr);
    const long peakKb = peakMemoryKb();

    const double startUpWire = (18 + 8 * 9 + 2 * 10 + 41 * 24) * byteMs;
    const double refreshWire = s.refreshReads * 24 * byteMs;
    const double wire = startUpWire + refreshWire;
    const double total = median(totals), beforeFirst = median(before);
    const double lineLimit = 1000.0 / (20 * byteMs);

    row("figure", "measured", "wire", "ratio", "target");
    row(("start-up to Ready, paced (median of " + std::to_string(startUps) + ")").c_str(), fmt("%.1f ms", total),
        fmt("%.1f ms", wire), fmt("%.2f", total / wire), fmt("<= %.1f ms (1.3 x wire + 500)", 1.3 * wire + 500),
        total <= 1.3 * wire + 500);
    row("  program start to the first exchange", fmt("%.1f ms", beforeFirst), "", "", "");
    row("  first exchange to Ready", fmt("%.1f ms", total - beforeFirst), fmt("%.1f ms", wire),
        fmt("%.2f", (total - beforeFirst) / wire), "");
    row("  probe, 8 set-up, 2 interface writes, 41 reads", "", fmt("%.1f ms", startUpWire), "", "");
    row(("  refresh: " + std::to_string(s.refreshReads) + " reads of 0x4D").c_str(), "", fmt("%.1f ms", refreshWire),
        "", "");
    row("script of 1,000 lines, paced", fmt("%.1f lines/s", paced.linesPerSecond), fmt("%.1f lines/s", lineLimit),
        fmt("%.3f", paced.linesPerSecond / lineLimit), fmt(">= %.1f lines/s (95 %%)", 0.95 * lineLimit),
        paced.linesPerSecond >= 0.95 * lineLimit);
    row("  median line", fmt("%.3f ms", paced.medianLineMs), fmt("%.3f ms", 20 * byteMs),
        fmt("%.3f", paced.medianLineMs / (20 * byteMs)), "");
    row("  the library alone, 1,000 paced writes", fmt("%.1f writes/s", library.writesPerSecond),
        fmt("%.1f writes/s", lineLimit), fmt("%.3f", library.writesPerSecond / lineLimit), "");
    row("    median write", fmt("%.3f ms", library.medianMs), fmt("%.3f ms", 20 * byteMs),
        fmt("%.3f", library.medianMs / (20 * byteMs)), "");
    row("script of 1,000 lines, unpaced", fmt("%.0f lines/s", unpaced.linesPerSecond), fmt("%.1f lines/s", lineLimit),
        fmt("%.2f", unpaced.linesPerSecond / lineLimit), "");
    const std::string refreshWork = std::to_string(paced.refreshWrites) + " writes, " +
                                    std::to_string(paced.refreshReads) + " reads";
    row(("  refresh at the script's end (" + refreshWork + "), paced").c_str(), fmt("%.1f ms", paced.refreshMs),
        fmt("%.1f ms", (paced.refreshWrites * 20 + paced.refreshReads * 24) * byteMs),
        fmt("%.2f", paced.refreshMs / ((paced.refreshWrites * 20 + paced.refreshReads * 24) * byteMs)), "");
    row("  the same, unpaced", fmt("%.1f ms", unpaced.refreshMs), "", "", "");
    row(("full refresh, board unpaced (" + std::to_string(online.exchanges) + " exchanges)").c_str(),
        fmt("%.2f ms", online.medianMs), "", "", fmt("< 20 ms (max of runs %.2f ms)", online.maxMs),
        online.medianMs < 20);
    row("full refresh, offline", fmt("%.2f ms", offline.medianMs), "", "",
        fmt("< 20 ms (max of runs %.2f ms)", offline.maxMs), offline.medianMs < 20);
    std::printf("  changed, against the board: %s\n  changed, offline:           %s\n", online.changed.c_str(),
                offline.changed.c_str());
    row("peak memory (VmHWM) after all of the above", fmt("%.1f MB", peakKb / 1024.0), "", "", "< 80 MB",
        peakKb / 1024.0 < 80);
    row("  a start-up alone (largest)", fmt("%.1f MB", startUpPeakKb / 1024.0), "", "", "");
    std::printf("targets: start-up <= 1.3 x wire + 0.5 s; paced script >= 95 %% of the wire limit; full refresh "
                "< 20 ms; peak memory < 80 MB\n");
    return 0;
}
