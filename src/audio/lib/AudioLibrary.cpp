/*
 * Implements a handle-based playback API over one process-wide registry of output devices,
 * streams, syncs and effects. A public call looks its handle up, acts on the shared Stream or
 * Device behind it, and leaves its result code in a per-thread variable. Decode workers fill a
 * playable stream, its device's mixer renders it, and the events queued by that mixer go to a
 * dispatcher thread, which runs the callbacks with no library lock held. A device must be open
 * before a playable stream can be made. Frees and device moves take the topology lock first and
 * the registry lock inside it.
 */
#include "audio/lib/AudioLibrary.h"

#include "audio/lib/Device.h"
#include "audio/lib/FileDecoder.h"
#include "audio/lib/StampedCache.h"
#include "audio/lib/Stream.h"
#include "audio/lib/TempoSource.h"
#include "audio/lib/TestHooks.h"

#include <portaudio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>
#include <unordered_map>

namespace kv::audio {

namespace {

// One code per thread, so a failing call on one thread does not change what errorCode() reports on
// another.
thread_local int tlsError = kOk;
// The device this thread chose with initDevice or setDevice, or -1 for none. It may since have
// been closed, so Library::currentDevice tests that it is open before using it.
thread_local int tlsDevice = -1;

// Returns false so that a bool function can end with "return fail(code)". Functions of other types
// use the comma form, as in "return fail(code), 0".
bool fail(int code)
{
    tlsError = code;
    return false;
}
// Clears the code left by an earlier failure on this thread, so it is called on the success path,
// after the last check.
bool ok()
{
    tlsError = kOk;
    return true;
}

// The diagnostic sink outlives the library (made first, destroyed last): device watchers may
// report while the library closes its devices at exit.
std::mutex& sinkMutex()
{
    static std::mutex m;
    return m;
}

// Guarded by sinkMutex(); take that lock before reading or assigning the returned object.
DiagnosticSink& sink()
{
    static DiagnosticSink s;
    return s;
}

// ------------------------------------------------------------------ decode workers
// A few threads keep the read-ahead rings of all playable streams topped up. While a stream plays
// (or its ring wants data) they look every few milliseconds, so the audio thread never has to
// wake anyone; with nothing to do they sleep until a stream is added, started, sought or moved.
class DecodePool {
public:
    // Half the hardware threads, held between 1 and 3: 8 give 4 and so 3 workers, 2 give 1, and an
    // unknown count reported as 0 also gives 1.
    DecodePool()
    {
        const unsigned n = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 3u);
        for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this, i] { run(i); });
    }
    // The flag is set under the lock, so a worker cannot miss it between testing it and going to
    // sleep. A worker in the middle of a pass finishes that pass before join returns.
    ~DecodePool()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        cv_.notify_all();
        for (auto& t : threads_) t.join();
    }
    // The pool keeps only a weak reference, so being listed here does not keep a stream alive.
    void add(const std::shared_ptr<Stream>& s)
    {
        {
            std::lock_guard lock(mutex_);
            streams_.push_back(s);
            ++wakes_;
        }
        cv_.notify_all();
    }
    // Also sweeps out entries whose stream is already gone. It does not wait for a worker in the
    // middle of a pass: that worker may still hold the stream and fill it once more after this
    // returns.
    void remove(const Stream* s)
    {
        std::lock_guard lock(mutex_);
        std::erase_if(streams_, [&](const std::weak_ptr<Stream>& w) {
            auto p = w.lock();
            return !p || p.get() == s;
        });
    }
    void wake()
    {
        {
            std::lock_guard lock(mutex_);
            ++wakes_;
        }
        cv_.notify_all();
    }

private:
    // Each pass copies this worker's share under the lock, then fills with the lock released, so
    // that adding, removing and waking never wait for decoding.
    void run(unsigned worker)
    {
        std::vector<std::weak_ptr<Stream>> mine;
        std::unique_lock lock(mutex_);
        while (!stop_) {
            // Read before the share is copied: a wake that arrives during the pass makes the count
            // differ from this value, and the wait below then returns at once.
            const std::uint64_t seen = wakes_;
            mine.clear();
            // Streams are dealt out by position: with 2 workers and 5 streams, worker 0 takes
            // entries 0, 2 and 4 and worker 1 takes 1 and 3. A removal shifts the positions, so a
            // stream can change workers from one pass to the next.
            for (std::size_t i = worker; i < streams_.size(); i += threads_.size()) mine.push_back(streams_[i]);
            lock.unlock();
            bool live = false;
            for (auto& w : mine) {
                // Holds the stream for this step, so that a free on another thread cannot destroy
                // it while it is being filled.
                auto s = w.lock();
                if (!s) continue;
                if (s->wantsData()) s->fill(false);
                const int a = s->activity();
                // Asked again after the fill: a stream that still wants data keeps the worker on
                // its short timed wait even when it is not playing.
                live = live || a == kActivePlaying || a == kActiveStalled || s->wantsData();
            }
            mine.clear(); // any last reference goes here, not under the lock
            lock.lock();
            // Nobody signals that a ring has drained, so while anything is live the worker looks
            // again after 3 ms at the latest.
            if (live) cv_.wait_for(lock, std::chrono::milliseconds(3));
            else cv_.wait(lock, [&] { return stop_ || wakes_ != seen; });
        }
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    bool stop_ = false;
    std::uint64_t wakes_ = 0; // counts wake-ups, so that none is lost between a pass and the wait
    // Guarded by mutex_, as are stop_ and wakes_.
    std::vector<std::weak_ptr<Stream>> streams_;
    std::vector<std::thread> threads_;
};

// ------------------------------------------------------------------ decoders opened ahead
// Files opened by a worker before their first stream (a page on show), each with its first block
// decoded: a stream of one takes its decoder and skips the open. Kept while the file is the same.
class WarmDecoders {
public:
    // The newest entry goes to the front and the oldest falls off the back beyond the capacity.
    // Putting the same file twice keeps both decoders, one for each stream to come.
    void put(FileStamp stamp, std::unique_ptr<FileDecoder> decoder)
    {
        std::unique_ptr<FileDecoder> dropped; // destroyed after the lock
        std::lock_guard lock(mutex_);
        entries_.emplace_front(std::move(stamp), std::move(decoder));
        if (entries_.size() > kCapacity) {
            dropped = std::move(entries_.back().second);
            entries_.pop_back();
        }
    }
    // Hands over the newest decoder whose stamp equals the file's present one, or null when there
    // is none or the file cannot be stamped. With two prepared for one file, the first call takes
    // one and leaves the other for the next call.
    std::unique_ptr<FileDecoder> take(const std::filesystem::path& path)
    {
        // The file is stamped before the lock is taken, so a slow disk does not hold up other
        // threads using the cache.
        const std::optional<FileStamp> stamp = stampFile(path);
        if (!stamp) return nullptr;
        std::unique_ptr<FileDecoder> found;
        std::list<Entry> stale; // destroyed after the lock
        std::lock_guard lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->first.path != stamp->path) {
                ++it;
            } else if (!(it->first == *stamp)) {
                auto next = std::next(it);
                stale.splice(stale.end(), entries_, it); // the file changed since
                it = next;
            } else if (!found) {
                // The walk goes on after a match, so that outdated entries for the same path
                // further back are dropped as well.
                found = std::move(it->second);
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
        return found;
    }
    // How many decoders opened ahead wait for the file as it is now.
    std::size_t count(const std::filesystem::path& path)
    {
        const std::optional<FileStamp> stamp = stampFile(path);
        if (!stamp) return 0;
        std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(
            std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == *stamp; }));
    }

private:
    // A page or two of cues, two decoders each where a cue plays on both outputs; each holds an
    // open file and its container's index.
    static constexpr std::size_t kCapacity = 256;
    using Entry = std::pair<FileStamp, std::unique_ptr<FileDecoder>>;
    std::mutex mutex_;
    std::list<Entry> entries_; // newest first
};

// The registry's record of one sync. The entry's own handle is its key in syncs_; position syncs
// are also registered with the stream itself, which knows the frame.
struct SyncEntry {
    Handle stream = 0;
    std::uint32_t type = 0;
    // When set, deliver() erases the entry under the lock before the callback runs, so a second
    // event cannot find it again.
    bool oneTime = false;
    SyncCallback callback;
};

struct EffectEntry {
    Handle stream = 0;
    std::shared_ptr<Effect> effect;
};

// Links a tempo stream, the key in tempos_, to the decode-only stream it reads from.
struct TempoEntry {
    Handle source = 0;
    // When set, freeing the tempo stream frees the source too; otherwise the source's handle stays
    // valid and the caller frees it.
    bool freeSource = false;
};

// The registry behind the public functions. It owns the streams through shared pointers, so a call
// that has looked a stream up can finish with it even if another thread frees the handle
// meanwhile.
class Library {
public:
    static Library& instance()
    {
        static Library lib;
        return lib;
    }

    // The dispatcher starts here, before the body runs. Touching the sink and its mutex in the
    // body completes their construction before this object's, and statics are destroyed in reverse
    // order, so both are still there in the destructor.
    Library() : dispatcher_([this] { dispatchLoop(); })
    {
        sinkMutex();
        sink();
    }
    // Streams and devices go first, while the dispatcher still runs; then it is told to stop and
    // joined. PortAudio is shut down last, after the devices that use it have been closed.
    ~Library()
    {
        freeAll();
        {
            std::lock_guard lock(dispatchMutex_);
            dispatchStop_ = true;
            ++dispatchWakes_;
        }
        dispatchCv_.notify_all();
        dispatcher_.join();
        if (portAudioUp_) Pa_Terminate();
    }

    // Relaxed order is enough, since only the uniqueness of the number matters. Streams, syncs and
    // effects draw from the same sequence, which starts at 1 and leaves 0 to mean "no handle".
    Handle newHandle() { return nextHandle_.fetch_add(1, std::memory_order_relaxed); }

    // ---- devices ----
    std::shared_ptr<Device> device(int index)
    {
        std::lock_guard lock(mutex_);
        enumerateLocked();
        if (index < 0 || index >= static_cast<int>(devices_.size())) return nullptr;
        return devices_[static_cast<std::size_t>(index)];
    }
    std::vector<std::shared_ptr<Device>> devices()
    {
        std::lock_guard lock(mutex_);
        enumerateLocked();
        return devices_;
    }
    // Prefers the calling thread's own device, then the one last initialised by any thread, and
    // skips either if it is not open. A thread that never chose a device therefore uses the last
    // initialised one; -1 means neither is usable.
    int currentDevice()
    {
        std::lock_guard lock(mutex_);
        enumerateLocked();
        auto openAt = [&](int i) {
            return i >= 0 && i < static_cast<int>(devices_.size()) && devices_[static_cast<std::size_t>(i)]->isOpen();
        };
        if (openAt(tlsDevice)) return tlsDevice;
        if (openAt(lastInit_)) return lastInit_;
        return -1;
    }
    void setLastInit(int device)
    {
        std::lock_guard lock(mutex_);
        lastInit_ = device;
    }

    // Frees every stream and closes every device before the list changes, because streams refer to
    // devices by index. With system set the machine's devices are listed afresh; otherwise the
    // given ones follow the silent device, starting at index 1.
    void replaceDevices(std::vector<DeviceDescriptor> list, bool system)
    {
        // Must come before the lock below: freeAll takes mutex_ itself, and that mutex is not
        // recursive.
        freeAll();
        std::lock_guard lock(mutex_);
        devices_.clear();
        if (system) {
            enumerated_ = false;
            enumerateLocked();
            return;
        }
        enumerated_ = true;
        devices_.push_back(std::make_shared<Device>(0, silentDescriptor()));
        int i = 1;
        for (auto& d : list) devices_.push_back(std::make_shared<Device>(i++, std::move(d)));
    }

    // ---- streams ----
    void addStream(const std::shared_ptr<Stream>& s)
    {
        std::lock_guard lock(mutex_);
        streams_[s->handle] = s;
    }
    std::shared_ptr<Stream> stream(Handle h)
    {
        std::lock_guard lock(mutex_);
        auto it = streams_.find(h);
        return it == streams_.end() ? nullptr : it->second;
    }
    DecodePool& pool() { return pool_; }
    WarmDecoders& warm() { return warm_; }
    std::mutex& topology() { return topology_; }

    // Takes the stream out of the registry, then out of its mixer and the decode pool, all under
    // the topology lock so that a device move cannot put it back into a mixer halfway through.
    // Returns false for an unknown handle, so a second free of the same handle fails.
    bool freeStream(Handle h)
    {
        Handle source = 0;
        {
            // Declared before the lock: the stream (and a source that frees streams of its own)
            // is destroyed after the lock is released.
            std::shared_ptr<Stream> s;
            std::lock_guard topo(topology_);
            {
                std::lock_guard lock(mutex_);
                auto it = streams_.find(h);
                if (it == streams_.end()) return false;
                s = std::move(it->second);
                streams_.erase(it);
                // Syncs and effects end with their stream, and their handles are unknown from here
                // on.
                std::erase_if(syncs_, [&](const auto& kv) { return kv.second.stream == h; });
                std::erase_if(effects_, [&](const auto& kv) { return kv.second.stream == h; });
                if (auto t = tempos_.find(h); t != tempos_.end()) {
                    if (t->second.freeSource) source = t->second.source;
                    // The link is erased before the source is freed below, so the source no longer
                    // counts as feeding a tempo stream.
                    tempos_.erase(t);
                }
            }
            if (!s->decodeOnly) {
                // device() locks mutex_, which is why the inner block has released it by now.
                // Decode-only streams were never in a mixer or in the pool.
                if (auto d = device(s->deviceIndex())) d->mixer().remove(s.get());
                pool_.remove(s.get());
            }
        }
        // Done after the block because the nested call takes topology_ again. A source that the
        // caller has already freed just makes it return false, which is ignored.
        if (source) freeStream(source);
        return true;
    }

    // ---- tempo streams ----
    void addTempo(Handle tempo, Handle source, bool freeSource)
    {
        std::lock_guard lock(mutex_);
        tempos_[tempo] = TempoEntry{source, freeSource};
    }
    Handle tempoSource(Handle tempo)
    {
        std::lock_guard lock(mutex_);
        auto it = tempos_.find(tempo);
        return it == tempos_.end() ? 0 : it->second.source;
    }
    // Searches by value, since tempos_ is keyed by the tempo stream. Returns 0 when the source
    // feeds none.
    Handle tempoOf(Handle source)
    {
        std::lock_guard lock(mutex_);
        for (const auto& [t, e] : tempos_)
            if (e.source == source) return t;
        return 0;
    }
    bool isTempoSource(Handle source) { return tempoOf(source) != 0; }

    // Empties the registry in one step under mutex_, then closes the devices and clears the pool
    // with that lock released, so lookups and the dispatcher are not held up. The device list
    // itself stays, and indexes keep their meaning.
    bool freeAll()
    {
        std::unordered_map<Handle, std::shared_ptr<Stream>> gone; // destroyed after the lock
        std::lock_guard topo(topology_);
        std::vector<std::shared_ptr<Device>> devs;
        {
            std::lock_guard lock(mutex_);
            gone.swap(streams_);
            syncs_.clear();
            effects_.clear();
            tempos_.clear();
            devs = devices_;
            // The threads' own choices cannot be reset from here; currentDevice ignores them while
            // their device is closed.
            lastInit_ = -1;
        }
        for (auto& d : devs) d->close();
        for (auto& [h, s] : gone) pool_.remove(s.get());
        return true;
    }

    // ---- syncs ----
    Handle addSync(Handle stream, std::uint32_t type, bool oneTime, SyncCallback cb)
    {
        const Handle h = newHandle();
        std::lock_guard lock(mutex_);
        syncs_[h] = SyncEntry{stream, type, oneTime, std::move(cb)};
        return h;
    }
    // The stream must be the one the sync was set on; a sync of another stream is left alone and
    // reported as not found.
    bool removeSync(Handle stream, Handle sync)
    {
        std::lock_guard lock(mutex_);
        auto it = syncs_.find(sync);
        if (it == syncs_.end() || it->second.stream != stream) return false;
        syncs_.erase(it);
        return true;
    }

    // ---- effects ----
    void addEffect(Handle fx, Handle stream, std::shared_ptr<Effect> effect)
    {
        std::lock_guard lock(mutex_);
        effects_[fx] = EffectEntry{stream, std::move(effect)};
    }
    // Copies the entry out, and also removes it when erase is set. On an unknown handle, out is
    // left as it was.
    bool takeEffect(Handle fx, EffectEntry& out, bool erase)
    {
        std::lock_guard lock(mutex_);
        auto it = effects_.find(fx);
        if (it == effects_.end()) return false;
        out = it->second;
        if (erase) effects_.erase(it);
        return true;
    }

    // ---- sync delivery ----
    void wakeDispatcher()
    {
        {
            std::lock_guard lock(dispatchMutex_);
            ++dispatchWakes_;
        }
        dispatchCv_.notify_all();
    }
    // Blocks until the events queued on the device so far have been delivered and their callbacks
    // have returned. Must not be called from a sync callback: those run on the dispatcher thread,
    // which would then wait for itself.
    void waitDelivered(Device& d)
    {
        // Fixed once at the start: events pushed later, for instance because of a callback, do not
        // prolong the wait.
        const std::uint64_t target = d.mixer().events().pushed();
        std::unique_lock lock(dispatchMutex_);
        ++dispatchWakes_;
        dispatchCv_.notify_all();
        deliveredCv_.wait(lock, [&] { return d.eventsDelivered.load() >= target; });
    }

private:
    static DeviceDescriptor silentDescriptor()
    {
        DeviceDescriptor d;
        d.name = "No sound";
        d.driver = "";
        d.flags = kDeviceEnabled;
        return d;
    }

    // Lists the devices once; the caller holds mutex_. Index 0 is the silent device, 1 is
    // "Default", and PortAudio's outputs follow from 2. If PortAudio reports an input at 0 and
    // outputs at 1 and 2, those outputs become 2 and 3 here, so portAudioIndex must be used when
    // talking to PortAudio.
    void enumerateLocked()
    {
        if (enumerated_) return;
        enumerated_ = true;
        devices_.push_back(std::make_shared<Device>(0, silentDescriptor()));
        // Setting KORVALINDE_AUDIO to exactly "null" skips starting PortAudio; other values have
        // no effect.
        const char* env = std::getenv("KORVALINDE_AUDIO");
        const bool null = env && std::strcmp(env, "null") == 0;
        if (!null && Pa_Initialize() == paNoError) portAudioUp_ = true;
        DeviceDescriptor def;
        def.name = "Default";
        def.flags = kDeviceEnabled | kDeviceDefault;
        if (portAudioUp_ && Pa_GetDefaultOutputDevice() != paNoDevice) {
            def.backend = DeviceDescriptor::Backend::PortAudio;
            // The system's default is resolved once, at listing time. The same hardware usually
            // appears again below under its own index.
            def.portAudioIndex = Pa_GetDefaultOutputDevice();
            if (const PaDeviceInfo* info = Pa_GetDeviceInfo(def.portAudioIndex))
                if (const PaHostApiInfo* api = Pa_GetHostApiInfo(info->hostApi)) def.driver = api->name;
        } else {
            // No sound system (or switched off): "Default" renders silently on our own clock.
            def.driver = "null";
        }
        devices_.push_back(std::make_shared<Device>(1, def));
        if (!portAudioUp_) return;
        const int count = Pa_GetDeviceCount();
        for (int i = 0; i < count; ++i) {
            const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
            // Devices without output channels are skipped and take no index.
            if (!info || info->maxOutputChannels < 1) continue;
            DeviceDescriptor d;
            d.name = info->name ? info->name : "";
            if (const PaHostApiInfo* api = Pa_GetHostApiInfo(info->hostApi)) d.driver = api->name;
            d.flags = kDeviceEnabled;
            d.backend = DeviceDescriptor::Backend::PortAudio;
            d.portAudioIndex = i;
            devices_.push_back(std::make_shared<Device>(static_cast<int>(devices_.size()), d));
        }
    }

    // Syncs can only fire while a mixer holds streams: then the queues are looked at every few
    // milliseconds (the audio thread wakes no one); otherwise the dispatcher sleeps until a
    // stream joins a mixer.
    void dispatchLoop()
    {
        std::unique_lock lock(dispatchMutex_);
        while (!dispatchStop_) {
            const std::uint64_t seen = dispatchWakes_;
            lock.unlock();
            bool any = false;
            bool live = false;
            std::vector<std::shared_ptr<Device>> devs;
            {
                std::lock_guard libLock(mutex_); // as listed so far: never lists devices itself
                devs = devices_;
            }
            for (auto& d : devs) {
                SyncEvent e;
                // Drains the queue before moving on, and counts an event only after its callbacks
                // have returned; waitDelivered relies on that order.
                while (d->mixer().events().pop(e)) {
                    deliver(e);
                    d->eventsDelivered.fetch_add(1);
                    any = true;
                }
                // Tested after the draining: a mixer that still holds a stream may queue more
                // events without waking this thread.
                live = live || !d->mixer().empty();
            }
            lock.lock();
            // Signalled with dispatchMutex_ held. waitDelivered tests the count under the same
            // lock, so the signal cannot fall between its test and its sleep.
            if (any) deliveredCv_.notify_all();
            if (live || any) dispatchCv_.wait_for(lock, std::chrono::milliseconds(2));
            else dispatchCv_.wait(lock, [&] { return dispatchStop_ || dispatchWakes_ != seen; });
        }
    }

    // Collects the matching callbacks under the lock and runs them after releasing it. syncs_ is
    // ordered by handle, so they run in the order they were set. The list is fixed by then: a sync
    // removed by an earlier callback of the same event is still called.
    void deliver(const SyncEvent& e)
    {
        std::vector<std::pair<Handle, SyncCallback>> calls;
        {
            std::lock_guard lock(mutex_);
            for (auto it = syncs_.begin(); it != syncs_.end();) {
                const SyncEntry& s = it->second;
                // A position event names the one sync that was reached. End and slide events go to
                // every sync of that type on the stream.
                const bool match = s.stream == e.stream && s.type == e.type && (e.type != kSyncPosition || it->first == e.sync);
                if (match) {
                    calls.emplace_back(it->first, s.callback);
                    if (s.oneTime) {
                        it = syncs_.erase(it);
                        continue;
                    }
                }
                ++it;
            }
        }
        // No library lock is held here: a callback may call anything, free its stream included.
        for (auto& [h, cb] : calls)
            if (cb) cb(h, e.stream, e.data);
    }

    // Guards the device list, lastInit_, the streams, syncs, effects and tempo links. When
    // topology_ is needed as well, it is taken first; the reverse order could deadlock with
    // freeStream.
    std::mutex mutex_;
    std::mutex topology_; // frees and device moves, one at a time
    bool enumerated_ = false;
    bool portAudioUp_ = false;
    std::vector<std::shared_ptr<Device>> devices_;
    int lastInit_ = -1;
    std::unordered_map<Handle, std::shared_ptr<Stream>> streams_;
    std::map<Handle, SyncEntry> syncs_;
    std::unordered_map<Handle, EffectEntry> effects_;
    std::unordered_map<Handle, TempoEntry> tempos_;
    std::atomic<Handle> nextHandle_{1};
    // Declared after the streams and their mutex, so it is destroyed, and its workers joined,
    // before they are.
    DecodePool pool_;
    WarmDecoders warm_;

    std::mutex dispatchMutex_;
    std::condition_variable dispatchCv_;
    std::condition_variable deliveredCv_;
    bool dispatchStop_ = false;
    std::uint64_t dispatchWakes_ = 0;
    // Declared last because members are made in declaration order: everything dispatchLoop touches
    // exists before the thread starts.
    std::thread dispatcher_;
};

Library& lib() { return Library::instance(); }

// Records kErrorHandle when the handle is 0 or unknown, so callers need only return their own
// failure value. Success leaves the error code alone; the caller still has to call ok().
std::shared_ptr<Stream> findStream(Handle h)
{
    auto s = h ? lib().stream(h) : nullptr;
    if (!s) tlsError = kErrorHandle;
    return s;
}

// A sleeping silent clock resumes for a stream that now has something to render.
void wakeDeviceOf(const Stream& s)
{
    if (s.decodeOnly) return;
    if (auto d = lib().device(s.deviceIndex())) d->wake();
}

// Samples are 32-bit floats, so a stereo frame is 8 bytes and a mono frame 4. Byte positions in
// the public calls are converted to frames with this.
std::int64_t bytesPerFrame(const Stream& s) { return static_cast<std::int64_t>(s.channels()) * 4; }

// Shared last step of every way to make a stream. Playable streams need an open current device and
// fail with kErrorInit without one; decode-only streams just record the current index, which may
// be -1.
Handle registerStream(std::unique_ptr<SampleSource> source, std::uint32_t flags)
{
    const bool decode = (flags & kStreamDecode) != 0;
    std::shared_ptr<Device> dev;
    int devIndex = lib().currentDevice();
    if (!decode) {
        dev = devIndex >= 0 ? lib().device(devIndex) : nullptr;
        if (!dev || !dev->isOpen()) {
            fail(kErrorInit);
            return 0;
        }
    }
    auto s = std::make_shared<Stream>(lib().newHandle(), std::move(source), decode);
    s->setDeviceIndex(devIndex);
    if (flags & kSampleLoop) s->setLoop(true);
    if (!decode) {
        // Set up for the device's rate before the workers and the mixer can reach the stream.
        s->prepareForDevice(dev->sampleRate());
        lib().pool().add(s);
        dev->mixer().add(s);
        dev->wake();
        // The dispatcher may be in its untimed sleep if the mixers were empty until now; it has to
        // start polling for this stream's events.
        lib().wakeDispatcher();
    }
    lib().addStream(s);
    ok();
    return s->handle;
}

} // namespace

// ==================================================================== public API

int errorCode() { return tlsError; }

std::uint32_t getConfig(std::uint32_t option)
{
    ok();
    return option == kConfigUnicode ? 1u : 0u;
}

bool getDeviceInfo(int device, DeviceInfo& info)
{
    auto d = lib().device(device);
    if (!d) return fail(kErrorDevice);
    info.name = d->descriptor().name;
    info.driver = d->descriptor().driver;
    info.flags = d->descriptor().flags;
    return ok();
}

// Makes the device current for this thread and the fallback for threads with no open device of
// their own. -1 stands for index 1, the "Default" entry. Nothing changes if opening fails.
bool initDevice(int device, int sampleRate, std::uint32_t)
{
    if (device == -1) device = 1;
    auto d = lib().device(device);
    if (!d) return fail(kErrorDevice);
    const int r = d->open(sampleRate);
    if (r != kOk) return fail(r);
    lib().setLastInit(device);
    tlsDevice = device;
    return ok();
}

bool freeAll()
{
    lib().freeAll();
    return ok();
}

// Changes the choice of the calling thread only, and the device must already be open. Existing
// streams stay where they are; channelSetDevice moves those.
bool setDevice(int device)
{
    auto d = lib().device(device);
    if (!d) return fail(kErrorDevice);
    if (!d->isOpen()) return fail(kErrorInit);
    tlsDevice = device;
    return ok();
}

int currentDevice()
{
    const int d = lib().currentDevice();
    if (d < 0) {
        fail(kErrorInit);
        return -1;
    }
    ok();
    return d;
}

// Copies the sink under the lock and calls it without, so a sink may itself report or install
// another sink. One that has just been replaced can therefore still be finishing a call.
void reportDiagnostic(const std::string& line)
{
    DiagnosticSink copy;
    {
        std::lock_guard lock(sinkMutex());
        copy = sink();
    }
    if (copy) copy(line);
}

void setDiagnosticSink(DiagnosticSink s)
{
    std::lock_guard lock(sinkMutex());
    sink() = std::move(s);
}

bool deviceHealth(int device, DeviceHealth& health)
{
    if (device == -1) device = 1;
    auto d = lib().device(device);
    if (!d) return fail(kErrorDevice);
    health = d->health();
    return ok();
}

// Returns 0 on failure, with the reason in errorCode(): kErrorDevice for an unknown index,
// kErrorInit for a closed device.
int deviceSampleRate(int device)
{
    auto d = lib().device(device);
    if (!d) return fail(kErrorDevice), 0;
    if (!d->isOpen()) return fail(kErrorInit), 0;
    ok();
    return d->sampleRate();
}

Handle streamCreateFile(const std::filesystem::path& path, std::uint32_t flags)
{
    // Checked before the file is touched, so that a playable stream with no device fails without
    // the cost of opening a decoder.
    if (!(flags & kStreamDecode) && lib().currentDevice() < 0) {
        fail(kErrorInit);
        return 0;
    }
    int error = kOk;
    // Only a decode-only stream may take the container's estimate of its length for the exact
    // one: a playing stream's end and loop point hang on it.
    const bool exactLength = (flags & kStreamPrescan) != 0 || (flags & kStreamDecode) == 0;
    // Only a playable stream takes a decoder opened ahead: those are kept for cues, not for the
    // analyses that read files through decode-only streams.
    std::unique_ptr<FileDecoder> decoder = (flags & kStreamDecode) == 0 ? lib().warm().take(path) : nullptr;
    if (!decoder) decoder = FileDecoder::open(path, error, exactLength);
    if (!decoder) {
        fail(error);
        return 0;
    }
    return registerStream(std::move(decoder), flags);
}

// Opens a decoder ahead of time for a later streamCreateFile of the same path. Each call adds
// another one, so a file to be played twice at once is prepared twice.
bool streamPrepareFile(const std::filesystem::path& path)
{
    // Stamped before the open, so that a file replaced meanwhile is not taken for this one.
    std::optional<FileStamp> stamp = stampFile(path);
    int error = kOk;
    // Always opened with the exact length, because only playable streams take prepared decoders
    // and they need it.
    auto decoder = stamp ? FileDecoder::open(path, error, true) : nullptr;
    if (!decoder) return fail(stamp ? error : kErrorFileOpen);
    lib().warm().put(std::move(*stamp), std::move(decoder));
    return ok();
}

std::size_t streamPreparedCount(const std::filesystem::path& path)
{
    return lib().warm().count(path);
}

Handle streamCreateFromSource(std::unique_ptr<SampleSource> source, std::uint32_t flags)
{
    // A length of 0 is accepted. A rate or channel count of 0 is not, since both are used as
    // divisors when positions are converted.
    if (!source || source->sampleRate() <= 0 || source->channels() <= 0 || source->length() < 0) {
        fail(kErrorIllegalParam);
        return 0;
    }
    return registerStream(std::move(source), flags);
}

// Any syncs and effects on the stream go with it, and so does the source of a tempo stream made
// with kFxFreeSource.
bool streamFree(Handle stream)
{
    if (!stream || !lib().freeStream(stream)) return fail(kErrorHandle);
    return ok();
}

// Wakes the decode workers and the device once the stream has started: both may be asleep if
// nothing else was playing.
bool channelPlay(Handle stream, bool restart)
{
    auto s = findStream(stream);
    if (!s) return false;
    int error = kOk;
    if (!s->play(restart, error)) return fail(error);
    lib().pool().wake();
    wakeDeviceOf(*s);
    return ok();
}

bool channelPause(Handle stream)
{
    auto s = findStream(stream);
    if (!s) return false;
    int error = kOk;
    if (!s->pause(error)) return fail(error);
    return ok();
}

bool channelStop(Handle stream)
{
    auto s = findStream(stream);
    if (!s) return false;
    int error = kOk;
    if (!s->stop(error)) return fail(error);
    return ok();
}

int channelIsActive(Handle stream)
{
    auto s = findStream(stream);
    if (!s) return kActiveStopped;
    ok();
    return s->activity();
}

// Only the loop flag can be changed, and only when mask includes it; a mask of 0 just reads the
// flags. The result is the stream's state after the change, or all bits set for an unknown handle.
std::uint32_t channelFlags(Handle stream, std::uint32_t flags, std::uint32_t mask)
{
    auto s = findStream(stream);
    if (!s) return 0xFFFFFFFFu;
    if (mask & kSampleLoop) s->setLoop((flags & kSampleLoop) != 0);
    lib().pool().wake();
    ok();
    return kSampleFloat | (s->loop() ? kSampleLoop : 0u) | (s->decodeOnly ? kStreamDecode : 0u);
}

// Takes the window in bytes and rounds both ends down to whole frames: in stereo, byte 352800 is
// frame 44100. For the source of a tempo stream the window is set on the tempo stream; other
// decode-only streams have none.
bool channelSetLoopWindow(Handle stream, std::uint64_t start, std::uint64_t end, std::uint32_t mode)
{
    auto s = findStream(stream);
    if (!s) return false;
    if (mode != kPosByte) return fail(kErrorNotAvailable);
    const auto bpf = static_cast<std::uint64_t>(bytesPerFrame(*s));
    auto first = static_cast<std::int64_t>(start / bpf);
    auto last = static_cast<std::int64_t>(end / bpf);
    if (s->decodeOnly) {
        // The source of a tempo stream: its positions are file frames at the source's rate.
        const Handle tempo = lib().tempoOf(stream);
        if (!tempo) return fail(kErrorNotAvailable);
        auto t = lib().stream(tempo);
        if (!t) return fail(kErrorHandle);
        // Multiplied before dividing to keep the precision: frame 44100 of a 44.1 kHz source
        // becomes 48000 on a 48 kHz tempo stream.
        first = first * t->sampleRate() / s->sampleRate();
        last = last * t->sampleRate() / s->sampleRate();
        s = t;
    }
    int error = kOk;
    if (!s->setLoopWindow(first, last, error)) return fail(error);
    lib().pool().wake();
    return ok();
}

bool channelGetInfo(Handle stream, ChannelInfo& info)
{
    auto s = findStream(stream);
    if (!s) return false;
    info.sampleRate = s->sampleRate();
    info.channels = s->channels();
    info.flags = kSampleFloat | (s->loop() ? kSampleLoop : 0u) | (s->decodeOnly ? kStreamDecode : 0u);
    return ok();
}

int channelGetDevice(Handle stream)
{
    auto s = findStream(stream);
    if (!s) return -1;
    ok();
    return s->deviceIndex();
}

// Moves a stream to another open device. A decode-only stream merely records the new index, as no
// mixer holds it.
bool channelSetDevice(Handle stream, int device)
{
    auto s = findStream(stream);
    if (!s) return false;
    auto target = lib().device(device);
    if (!target) return fail(kErrorDevice);
    if (!target->isOpen()) return fail(kErrorInit);
    if (s->decodeOnly) {
        s->setDeviceIndex(device);
        return ok();
    }
    // Keeps frees out for the whole move. Otherwise freeStream could take the stream out of the
    // old mixer just before this adds it to the new one, leaving a freed stream playing.
    std::lock_guard topo(lib().topology());
    if (!lib().stream(stream)) return fail(kErrorHandle); // freed meanwhile
    if (s->deviceIndex() == device) return ok();
    // Removed from the old mixer before the rate and the index change, so no device renders the
    // stream while it is being altered.
    if (auto from = lib().device(s->deviceIndex())) from->mixer().remove(s.get());
    // Out of every mixer now: position, state, volume and effects travel with the stream.
    if (target->sampleRate() != s->sampleRate()) s->changeDeviceRate(target->sampleRate());
    s->setDeviceIndex(device);
    target->mixer().add(s);
    target->wake();
    lib().pool().wake();
    lib().wakeDispatcher();
    return ok();
}

// Volume belongs to the stream itself; other attributes are passed to its source and fail with
// kErrorIllegalType if it refuses them. Those wake the decode workers rather than the device.
bool channelSetAttribute(Handle stream, std::uint32_t attribute, float value)
{
    auto s = findStream(stream);
    if (!s) return false;
    if (attribute == kAttribVolume) {
        s->setVolume(value);
        wakeDeviceOf(*s);
        return ok();
    }
    if (!std::isfinite(value)) return fail(kErrorIllegalParam);
    if (!s->setSourceAttribute(attribute, value)) return fail(kErrorIllegalType);
    lib().pool().wake();
    return ok();
}

bool channelGetAttribute(Handle stream, std::uint32_t attribute, float& value)
{
    auto s = findStream(stream);
    if (!s) return false;
    if (attribute == kAttribVolume) {
        value = s->volume();
        return ok();
    }
    if (s->getSourceAttribute(attribute, value)) return ok();
    return fail(kErrorIllegalType);
}

// Only volume can slide. The device is woken because the slide moves on as it renders.
bool channelSlideAttribute(Handle stream, std::uint32_t attribute, float value, std::uint32_t milliseconds)
{
    auto s = findStream(stream);
    if (!s) return false;
    if (attribute != kAttribVolume) return fail(kErrorIllegalType);
    if (!std::isfinite(value)) return fail(kErrorIllegalParam);
    s->slideVolume(value, milliseconds);
    wakeDeviceOf(*s);
    return ok();
}

bool channelIsSliding(Handle stream, std::uint32_t attribute)
{
    auto s = findStream(stream);
    if (!s) return false;
    ok();
    return attribute == kAttribVolume && s->volumeSliding();
}

// Only byte positions are supported. The length is whole frames times the frame size, so 44100
// stereo frames give 352800.
std::uint64_t channelGetLength(Handle stream, std::uint32_t mode)
{
    auto s = findStream(stream);
    if (!s) return kPositionError;
    if (mode != kPosByte) return fail(kErrorNotAvailable), kPositionError;
    ok();
    return static_cast<std::uint64_t>(s->timeLength() * bytesPerFrame(*s));
}

std::uint64_t channelGetPosition(Handle stream, std::uint32_t mode)
{
    auto s = findStream(stream);
    if (!s) return kPositionError;
    if (mode != kPosByte) return fail(kErrorNotAvailable), kPositionError;
    ok();
    return static_cast<std::uint64_t>(s->position() * bytesPerFrame(*s));
}

// Partial frames are dropped, and a position equal to the length is allowed while one beyond it
// fails. The workers are woken because a seek leaves new data to be read ahead.
bool channelSetPosition(Handle stream, std::uint64_t position, std::uint32_t mode)
{
    auto s = findStream(stream);
    if (!s) return false;
    if (mode != kPosByte) return fail(kErrorNotAvailable);
    const std::uint64_t frame = position / static_cast<std::uint64_t>(bytesPerFrame(*s));
    // Compared in the frames of the stream whose handle was given, before any conversion to a
    // tempo stream's rate.
    if (frame > static_cast<std::uint64_t>(s->timeLength())) return fail(kErrorPosition);
    int error = kOk;
    if (const Handle tempo = s->decodeOnly ? lib().tempoOf(stream) : 0) {
        // The source of a tempo stream: seek the tempo stream, which seeks its source and drops
        // what it had read ahead. Its frames are file frames at the device rate.
        auto t = lib().stream(tempo);
        if (!t) return fail(kErrorHandle);
        // Rounded up, so that the frame survives the way back. Frame 1 at 44.1 kHz is 1.09 frames
        // at 48 kHz: taken as 2, scaling back and rounding down gives 1 again, while 1 would give
        // 0.
        const auto at = static_cast<std::int64_t>(frame) * t->sampleRate() / s->sampleRate()
            + (static_cast<std::int64_t>(frame) * t->sampleRate() % s->sampleRate() != 0 ? 1 : 0);
        if (!t->setPosition(at, error)) return fail(error);
        lib().pool().wake();
        return ok();
    }
    if (!s->setPosition(static_cast<std::int64_t>(frame), error)) return fail(error);
    lib().pool().wake();
    return ok();
}

// Whole frames only: in stereo, bytes 8 to 15 give the same time. An unknown handle gives -1.
double channelBytes2Seconds(Handle stream, std::uint64_t bytes)
{
    auto s = findStream(stream);
    if (!s) return -1.0;
    ok();
    return static_cast<double>(bytes / static_cast<std::uint64_t>(bytesPerFrame(*s))) / s->sampleRate();
}

std::uint64_t channelSeconds2Bytes(Handle stream, double seconds)
{
    auto s = findStream(stream);
    if (!s) return kPositionError;
    if (!std::isfinite(seconds) || seconds < 0) return fail(kErrorIllegalParam), kPositionError;
    ok();
    // Rounded to the nearest frame: 1.5 s at 44.1 kHz is frame 66150 exactly.
    const auto frame = static_cast<std::int64_t>(std::floor(seconds * s->sampleRate() + 1e-6));
    return static_cast<std::uint64_t>(frame * bytesPerFrame(*s));
}

// Does two jobs, chosen by the top bit of length: a spectrum of what the stream is producing, or
// decoded samples, which only decode-only streams hand out. Returns the number of bytes written,
// or -1.
std::int32_t channelGetData(Handle stream, void* buffer, std::uint32_t length)
{
    auto s = findStream(stream);
    if (!s) return -1;
    if (!buffer) return fail(kErrorIllegalParam), -1;
    if (length & 0x80000000u) {
        // The low three bits pick the transform size: 0 to 3 give 256, 512, 1024 or 2048 samples,
        // and 4 to 7 are refused.
        const std::uint32_t kind = length & 0x7u;
        if (kind > 3) return fail(kErrorIllegalParam), -1;
        const int n = 256 << kind;
        if (!s->decodeOnly && s->activity() != kActivePlaying && s->activity() != kActiveStalled)
            return fail(kErrorNoPlay), -1;
        if (!s->spectrum(n, static_cast<float*>(buffer))) return fail(s->decodeOnly ? kErrorEnded : kErrorNoPlay), -1;
        ok();
        // Half as many floats as samples, at 4 bytes each: kind 2 uses 1024 samples and reports
        // 2048 bytes, which the buffer must have room for.
        return static_cast<std::int32_t>(n / 2 * 4);
    }
    if (!s->decodeOnly) return fail(kErrorNotAvailable), -1;
    // The float flag is masked off and a partial frame is dropped: 20 bytes of stereo ask for 2
    // frames.
    const std::int64_t frames = static_cast<std::int64_t>(length & ~kDataFloat) / bytesPerFrame(*s);
    // A request for less than one frame succeeds with 0 bytes, so it is not mistaken for the end
    // of the stream.
    if (frames <= 0) return ok(), 0;
    const std::int64_t got = s->readDecoded(static_cast<float*>(buffer), frames);
    if (got <= 0) return fail(kErrorEnded), -1;
    ok();
    return static_cast<std::int32_t>(got * bytesPerFrame(*s));
}

std::uint32_t channelGetLevel(Handle stream)
{
    auto s = findStream(stream);
    if (!s) return kLevelError;
    float l = 0, r = 0;
    if (!s->level(l, r)) return fail(s->decodeOnly ? kErrorEnded : kErrorNoPlay), kLevelError;
    // Peaks above full scale are held at 1.0, which maps to 32768 and still fits in 16 bits. Left
    // goes in the low half and right in the high: 1.0 and 0.5 give 0x40008000.
    auto word = [](float v) { return static_cast<std::uint32_t>(std::lround(std::min(1.0f, v) * 32768.0f)); };
    ok();
    return word(l) | (word(r) << 16);
}

// Accepts position, end and slide syncs, with kSyncOneTime as an extra bit. For a position sync,
// param is a byte position, rounded down to its frame; the other types ignore it.
Handle channelSetSync(Handle stream, std::uint32_t type, std::uint64_t param, SyncCallback callback)
{
    auto s = findStream(stream);
    if (!s) return 0;
    const std::uint32_t base = type & ~kSyncOneTime;
    if (base != kSyncPosition && base != kSyncEnd && base != kSyncSlide) return fail(kErrorIllegalType), 0;
    // Registered in the library before the stream learns of it, so a position reached at once
    // already finds its callback in deliver().
    const Handle h = lib().addSync(stream, base, (type & kSyncOneTime) != 0, std::move(callback));
    if (base == kSyncPosition) s->addPositionSync(h, static_cast<std::int64_t>(param / static_cast<std::uint64_t>(bytesPerFrame(*s))));
    ok();
    return h;
}

bool channelRemoveSync(Handle stream, Handle sync)
{
    auto s = findStream(stream);
    if (!s) return false;
    // Checked first: the stream is told to forget the sync only if the library knew it as one of
    // that stream's.
    if (!lib().removeSync(stream, sync)) return fail(kErrorHandle);
    s->removePositionSync(sync);
    return ok();
}

// Wraps a decode-only stream in a playable one whose samples come through a TempoSource. A stream
// that already feeds a tempo stream is refused, so that two readers never share one decoder.
Handle tempoCreate(Handle decodeStream, std::uint32_t flags)
{
    auto src = findStream(decodeStream);
    if (!src) return 0;
    if (!src->decodeOnly || lib().isTempoSource(decodeStream)) return fail(kErrorDecode), 0;
    if (lib().currentDevice() < 0) return fail(kErrorInit), 0;
    std::unique_ptr<SampleSource> source;
    try {
        source = std::make_unique<TempoSource>(src);
    } catch (const std::exception&) {
        return fail(kErrorFileFormat), 0;
    }
    // Only the loop flag is passed on, so a decode flag given by the caller has no effect and the
    // result is always playable.
    const Handle h = registerStream(std::move(source), flags & kSampleLoop);
    // This link is what lets seeks and loop windows given for the source reach the tempo stream.
    if (h) lib().addTempo(h, decodeStream, (flags & kFxFreeSource) != 0);
    return h;
}

Handle tempoGetSource(Handle stream)
{
    const Handle source = stream ? lib().tempoSource(stream) : 0;
    if (!source) return fail(kErrorHandle), 0;
    ok();
    return source;
}

std::uint32_t fxGetVersion()
{
    ok();
    return tempoProcessorVersion();
}

Handle channelAddEffect(Handle stream, std::shared_ptr<Effect> effect, int priority)
{
    auto s = findStream(stream);
    if (!s) return 0;
    if (!effect) return fail(kErrorIllegalParam), 0;
    // Effects run on the audio thread; decode-only streams have none.
    if (s->decodeOnly) return fail(kErrorNotAvailable), 0;
    const Handle h = lib().newHandle();
    // The stream's chain and the registry share ownership of the effect: this call passes a copy
    // of the pointer and the next one gives up the local one.
    s->effects().add(h, effect, priority, s->sampleRate(), s->channels());
    lib().addEffect(h, stream, std::move(effect));
    ok();
    return h;
}

// Looks first without erasing, so that an effect belonging to another stream stays registered when
// the call fails.
bool channelRemoveEffect(Handle stream, Handle effect)
{
    auto s = findStream(stream);
    if (!s) return false;
    EffectEntry e;
    if (!lib().takeEffect(effect, e, false) || e.stream != stream) return fail(kErrorHandle);
    lib().takeEffect(effect, e, true);
    s->effects().remove(effect);
    return ok();
}

// The returned pointer shares ownership, so the effect object stays valid for the caller even if
// it is removed from its stream meanwhile.
std::shared_ptr<Effect> effectObject(Handle effect)
{
    EffectEntry e;
    if (!lib().takeEffect(effect, e, false)) return fail(kErrorHandle), nullptr;
    ok();
    return e.effect;
}

Handle effectStream(Handle effect)
{
    EffectEntry e;
    if (!lib().takeEffect(effect, e, false)) return fail(kErrorHandle), 0;
    ok();
    return e.stream;
}

Handle channelSetFx(Handle stream, EffectType type, int priority)
{
    // Checked before an effect is built, so that a bad handle is what gets reported;
    // channelAddEffect looks the stream up again.
    if (!findStream(stream)) return 0;
    auto effect = createEffect(type);
    if (!effect) return fail(kErrorIllegalType), 0;
    return channelAddEffect(stream, std::move(effect), priority);
}

bool fxSetParameters(Handle fx, const EffectParameters& params)
{
    const auto effect = effectObject(fx);
    if (!effect) return false;
    // Parameters meant for another type of effect are refused before they reach it.
    if (effectTypeOf(*effect) != effectTypeOf(params)) return fail(kErrorIllegalType);
    if (!setEffectParameters(*effect, params)) return fail(kErrorIllegalParam);
    return ok();
}

// Fills params only on success. The band matters for PeakEq alone, where it must lie from 0 to
// kMaxBands - 1; an effect of no known type has nothing to read and fails.
bool fxGetParameters(Handle fx, EffectParameters& params, int band)
{
    const auto effect = effectObject(fx);
    if (!effect) return false;
    const auto type = effectTypeOf(*effect);
    if (!type) return fail(kErrorIllegalType);
    if (*type == EffectType::PeakEq && (band < 0 || band >= PeakingEq::kMaxBands)) return fail(kErrorIllegalParam);
    auto current = effectParameters(*effect, band);
    if (!current) return fail(kErrorNotAvailable);
    params = std::move(*current);
    return ok();
}

bool channelRemoveFx(Handle stream, Handle fx) { return channelRemoveEffect(stream, fx); }

// ==================================================================== test hooks

namespace testing {

// The first device given becomes index 1, behind the silent one, and is thus the one that
// initDevice(-1) opens.
void replaceDevices(const std::vector<TestDevice>& devices)
{
    std::vector<DeviceDescriptor> list;
    for (const auto& t : devices) {
        DeviceDescriptor d;
        d.name = t.name;
        d.driver = t.driver;
        d.flags = t.flags;
        d.sampleRate = t.sampleRate;
        d.manualClock = t.manualClock;
        list.push_back(d);
    }
    lib().replaceDevices(std::move(list), false);
}

void restoreDevices() { lib().replaceDevices({}, true); }

bool setManualClock(int device, bool manual)
{
    auto d = lib().device(device);
    if (!d) return false;
    d->setManualClock(manual);
    return true;
}

// Returns only after the events queued by this step have been delivered, so a test can check what
// its callbacks did straight away.
bool advance(int device, std::int64_t frames)
{
    auto d = lib().device(device);
    if (!d || !d->advance(frames)) return false;
    lib().waitDelivered(*d);
    return true;
}

bool setCapture(int device, bool on)
{
    auto d = lib().device(device);
    if (!d) return false;
    d->setCapture(on);
    return true;
}

std::vector<float> takeCaptured(int device)
{
    auto d = lib().device(device);
    return d ? d->takeCaptured() : std::vector<float>{};
}

bool setPeriod(int device, int frames)
{
    auto d = lib().device(device);
    if (!d) return false;
    d->setPeriod(frames);
    return true;
}

int period(int device)
{
    auto d = lib().device(device);
    return d ? d->period() : 0;
}

std::uint64_t underruns(int device)
{
    auto d = lib().device(device);
    return d ? d->mixer().underruns() : 0;
}

std::uint64_t framesRendered(int device)
{
    auto d = lib().device(device);
    return d ? d->mixer().framesRendered() : 0;
}

} // namespace testing

} // namespace kv::audio
