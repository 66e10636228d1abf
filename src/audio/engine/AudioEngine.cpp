// Engine state, devices, initialisation and the diagnostic log.
#include "audio/engine/AudioEngine.h"

#include "audio/engine/EngineState.h"
#include "core/settings/SettingsService.h"
#include "core/util/Console.h"
#include "core/util/NumberText.h"
#include "core/util/Utf8.h"

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace kv {

namespace engine {

// Takes one lock at a time and never holds two, so it cannot deadlock with code that nests these
// locks. The price is that another thread may see some tables already empty and others still full.
void StreamTables::clear()
{
    auto wipe = [](std::mutex& m, auto& table) {
        std::lock_guard lock(m);
        table.clear();
    };
    wipe(baseVolumeLock, baseVolumes);
    wipe(loudnessGainLock, loudnessGains);
    wipe(eqFxLock, eqFx);
    wipe(hpfFxLock, hpfFx);
    wipe(lpfFxLock, lpfFx);
    wipe(pairLock, primaryToMonitor);
}

// Built on first use, which C++ makes thread-safe, so no start-up order between source files
// matters.
StreamTables& tables()
{
    static StreamTables t;
    return t;
}

namespace {

// The neutral state: all gains at 0 dB, the five parametric bands spread from 80 Hz to 12 kHz, and
// a Q of 1.
void fillCurves(CurveSet& c)
{
    for (auto& v : c.eq) v.store(0.0f);
    for (auto& v : c.eq15) v.store(0.0f);
    for (auto& v : c.peqGains) v.store(0.0f);
    constexpr std::array<float, 5> freqs{80.0f, 250.0f, 1000.0f, 4000.0f, 12000.0f};
    for (std::size_t i = 0; i < 5; ++i) c.peqFreqs[i].store(freqs[i]);
    for (auto& v : c.peqQ) v.store(1.0f);
}

// Returns an empty path when neither the environment nor the password database gives a home;
// LogPath passes that on and logging is then skipped.
std::filesystem::path dataHome()
{
    // An XDG variable that is unset, empty or relative is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        // HOME may be missing, for instance under a service manager, so the account's entry stands
        // in. The pointer leads into static storage, which is why it is turned into a path at once
        // and not kept.
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    if (!home || !*home) return {};
    return std::filesystem::path(home) / ".local" / "share";
}

std::mutex& logLock()
{
    static std::mutex m;
    return m;
}

} // namespace

// Index 0 is the broadcast curve, index 1 the monitor curve. Both are filled before the first
// reference is handed out, so no caller can read a parametric band whose Q or frequency is still
// unset.
CurveSet& curves(bool monitor)
{
    static CurveSet sets[2];
    static std::once_flag once;
    std::call_once(once, [] {
        fillCurves(sets[0]);
        fillCurves(sets[1]);
    });
    return sets[monitor ? 1 : 0];
}

std::filesystem::path LogPath()
{
    // Worked out at each use, so the environment a test sets up is the one in force.
    const auto home = dataHome();
    if (home.empty()) return {};
    return home / "Korvalinde" / "logs" / "audio_debug.log";
}

// The lock keeps blocks from different threads whole, since both Initialize and the diagnostic
// sink write here. The file is opened anew for each block and closed again; a missing folder or a
// refused open drops the text silently.
void AppendLog(const std::string& text)
{
    const auto path = LogPath();
    if (path.empty()) return;
    std::lock_guard lock(logLock());
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string Decimal(long long value)
{
    // The longest long long, -9223372036854775808, takes 20 characters, so to_chars cannot run out
    // of room and its error code needs no check.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

// A code without a name here comes back as its number, so the log still tells which error it was.
std::string ErrorName(int code)
{
    switch (code) {
    case audio::kOk: return "OK";
    case audio::kErrorMemory: return "Memory";
    case audio::kErrorFileOpen: return "FileOpen";
    case audio::kErrorDriver: return "Driver";
    case audio::kErrorHandle: return "Handle";
    case audio::kErrorPosition: return "Position";
    case audio::kErrorInit: return "Init";
    case audio::kErrorStart: return "Start";
    case audio::kErrorAlready: return "Already";
    case audio::kErrorIllegalType: return "IllegalType";
    case audio::kErrorIllegalParam: return "IllegalParam";
    case audio::kErrorDevice: return "Device";
    case audio::kErrorNoPlay: return "NoPlay";
    case audio::kErrorNotAvailable: return "NotAvailable";
    case audio::kErrorDecode: return "Decode";
    case audio::kErrorFileFormat: return "FileFormat";
    case audio::kErrorCodec: return "Codec";
    case audio::kErrorEnded: return "Ended";
    case audio::kErrorUnknown: return "Unknown";
    default: return Decimal(code);
    }
}

} // namespace engine

namespace {

using engine::Decimal;
using engine::ErrorName;

// Follows the broadcast device alone: a monitor that fails to open leaves it true. Free does
// nothing while it is false.
std::atomic<bool> s_isInitialized{false};
// These two hold the indices as requested, stored before the devices are opened, so they say
// nothing about whether opening worked. -1 can also be a request for the default device.
std::atomic<int> s_broadcastDeviceIndex{-1};
std::atomic<int> s_monitorDeviceIndex{-1};

const char* Bool(bool b) { return b ? "True" : "False"; }

std::string LocalDateTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // The reentrant form, as plain localtime shares one static buffer between threads.
    localtime_r(&now, &tm);
    char buf[32];
    const std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return std::string(buf, n);
}

std::string VersionText(std::uint32_t v)
{
    return Decimal(v >> 24 & 0xFF) + "." + Decimal(v >> 16 & 0xFF) + "." + Decimal(v >> 8 & 0xFF) + "." + Decimal(v & 0xFF);
}

// Opening a device that is open already counts as success.
bool OpenDevice(int device, int sampleRate, int flags, int& error)
{
    if (audio::initDevice(device, sampleRate, static_cast<std::uint32_t>(flags))) {
        error = audio::kOk;
        return true;
    }
    // The error code is fetched straight after the failed call, before another library call can
    // replace it. The caller gets it through error even when the result is true because the device
    // was open already.
    error = audio::errorCode();
    return error == audio::kErrorAlready;
}

} // namespace

namespace engine {
// The device Initialize actually opened for the broadcast (-1 opens the library's default
// device, which has an index of its own): where streams for "the broadcast device" go.
std::atomic<int> s_openedBroadcastDevice{-1};
bool IsInitialized() { return s_isInitialized.load(); }
} // namespace engine

const std::array<float, 10> AudioEngine::EqFrequencies{31.25f, 62.5f, 125.0f, 250.0f, 500.0f,
                                                       1000.0f, 2000.0f, 4000.0f, 8000.0f, 16000.0f};
const std::array<float, 15> AudioEngine::Eq15Frequencies{25.0f, 40.0f, 63.0f, 100.0f, 160.0f,
                                                         250.0f, 400.0f, 630.0f, 1000.0f, 1600.0f,
                                                         2500.0f, 4000.0f, 6300.0f, 10000.0f, 16000.0f};

int AudioEngine::BroadcastDeviceIndex() { return s_broadcastDeviceIndex.load(); }
int AudioEngine::MonitorDeviceIndex() { return s_monitorDeviceIndex.load(); }

void AudioEngine::EnsureLogDirectoryExists()
{
    const auto path = engine::LogPath();
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
}

std::vector<audio::DeviceInfo> AudioEngine::GetDevices()
{
    std::vector<audio::DeviceInfo> list;
    // There is no device count to ask for: the walk ends at the first index the library refuses.
    for (int i = 0;; ++i) {
        audio::DeviceInfo info;
        if (!audio::getDeviceInfo(i, info)) break;
        list.push_back(std::move(info));
    }
    return list;
}

// The steps depend on their order: list the devices, free the library, clear the records, open the
// broadcast device, then the monitor. Text for the log is gathered in one string and appended once
// at the end, so lines from the diagnostic sink cannot land in the middle of the block.
bool AudioEngine::Initialize(int b, int m, int sampleRate, int flags)
{
    // Comes first because AppendLog opens the file but does not create its folder.
    EnsureLogDirectoryExists();
    // What the output devices raise later: a refused real-time priority, underruns once a minute.
    audio::setDiagnosticSink([](const std::string& line) { engine::AppendLog(line + "\n"); });
    std::string log;
    log += "Initializing AudioEngine at " + LocalDateTime() + "\n";
    log += "Requested Broadcast Device Index: " + Decimal(b) + "\n";
    log += "Requested Monitor Device Index: " + Decimal(m) + "\n";

    try {
        const auto devices = GetDevices();
        log += "Total AudioLibrary Devices: " + Decimal(static_cast<long long>(devices.size())) + "\n";
        for (std::size_t i = 0; i < devices.size(); ++i) {
            const auto& d = devices[i];
            log += "  Device " + Decimal(static_cast<long long>(i)) + ": Name='" + d.name + "', Enabled="
                + Bool(d.flags & audio::kDeviceEnabled) + ", IsDefault=" + Bool(d.flags & audio::kDeviceDefault)
                + ", Type=" + Decimal(d.flags & audio::kDeviceTypeMask) + "\n";
        }
    } catch (const std::exception& e) {
        // A failed listing is only noted in the log; opening the devices goes ahead without it.
        log += std::string("Error listing devices: ") + e.what() + "\n";
    }

    audio::freeAll();
    // Every stream is gone with the library; so are the engine's records of them.
    engine::tables().clear();
    // Cleared before the new attempt, so other threads do not take the engine for ready while
    // devices are being opened.
    s_isInitialized = false;
    engine::s_openedBroadcastDevice = -1;

    try {
        const std::string text = "Loaded AudioLibrary FX Version: " + VersionText(audio::fxGetVersion());
        log += text + "\n";
        WriteConsoleLine(text);
    } catch (const std::exception& e) {
        const std::string text = std::string("Failed to load AudioLibrary FX: ") + e.what();
        log += text + "\n";
        WriteConsoleLine(text);
    }

    s_broadcastDeviceIndex = b;
    s_monitorDeviceIndex = m;

    int error = audio::kOk;
    const bool ok = OpenDevice(b, sampleRate, flags, error);
    if (ok) {
        // A request of -1 names no real index, so the library is asked which device it chose. This
        // is done before the monitor is opened, while the broadcast device is the last one dealt
        // with.
        engine::s_openedBroadcastDevice = b >= 0 ? b : audio::currentDevice();
        // The console line goes without the full stop that ends the log line.
        const std::string text = "AudioLibrary Broadcast Initialized successfully on device " + Decimal(b);
        log += text + ".\n";
        WriteConsoleLine(text);
    } else {
        const std::string text = "AudioLibrary Broadcast Init Error: " + ErrorName(error) + " on device " + Decimal(b);
        log += text + "\n";
        WriteConsoleLine(text);
    }

    // Opening is skipped for a negative index or when both requests name the same device, which
    // then has to be opened only once. The comparison uses the requested numbers, not the opened
    // ones.
    if (m < 0 || m == b) {
        log += "AudioLibrary Monitor Initialization skipped (monitorDevice=" + Decimal(m) + ", broadcastDevice="
            + Decimal(b) + ").\n";
    } else {
        if (OpenDevice(m, sampleRate, flags, error)) {
            const std::string text = "AudioLibrary Monitor Initialized successfully on device " + Decimal(m);
            log += text + ".\n";
            WriteConsoleLine(text);
        } else {
            const std::string text = "AudioLibrary Monitor Init Error: " + ErrorName(error) + " on device " + Decimal(m);
            log += text + "\n";
            WriteConsoleLine(text);
        }
    }

    // Set only after both attempts, and from the broadcast result alone; a monitor failure shows
    // up in the log and on the console but not in the return value.
    s_isInitialized = ok;
    log += std::string("Initialization finished. Success: ") + Bool(ok) + "\n\n";

    try {
        const std::string enabled = SettingsService::GetSetting("LoudnessNormalizationEnabled", "false");
        // Any text other than "true", in whatever case, turns normalisation off.
        LoudnessNormalizationEnabled = utf8::EqualsIgnoreCase(enabled, "true");
        const std::string target = SettingsService::GetSetting("TargetLoudnessLUFS", "-16.0");
        // Text that does not parse as a number leaves the current target in place.
        if (const auto v = ParseSettingDouble(target)) TargetLoudnessLUFS = static_cast<float>(*v);
    } catch (const std::exception&) {
        // The two settings keep their values.
    }

    engine::AppendLog(log);
    return ok;
}

// A second call in a row does nothing, as the first one clears the flag. The library goes before
// the tables, in the same order as in Initialize, so the records are dropped once their handles
// are dead.
void AudioEngine::Free()
{
    if (!s_isInitialized) return;
    audio::freeAll();
    engine::tables().clear();
    s_isInitialized = false;
}

} // namespace kv
