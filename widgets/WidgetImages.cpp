#include "widgets/WidgetImages.h"

#include <QImage>
#include <QPixmapCache>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace NS_Widgets {

namespace {

QString cacheKey(const QString& path)
{
    return QStringLiteral("tirn-image:") + path;
}

// Read straight from the resource: QPixmap::load would first ask the
// file's modification time (a time-zone lookup) for a cache key of its own.
QImage decode(const QString& path)
{
    return QImage(path);
}

// The pictures decoded ahead on worker threads. QImage decoding is safe on
// any thread; the pixmap is made by the thread that asks (the GUI thread).
class Prefetch {
public:
    ~Prefetch()
    {
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(m_mutex);
            m_queue.clear();
            workers.swap(m_workers);
        }
        for (std::thread& worker : workers)
            worker.join();
    }

    void add(const QStringList& paths)
    {
        std::lock_guard lock(m_mutex);
        for (const QString& path : paths) {
            QPixmap cached;
            if (path.isEmpty() || m_entries.count(path) != 0 || QPixmapCache::find(cacheKey(path), &cached))
                continue;
            m_entries.emplace(path, Entry{});
            m_queue.push_back(path);
        }
        // Workers that ran out of work before are joined here (they end on
        // their own); as many new ones start as the queue can use.
        std::erase_if(m_workers, [this](std::thread& worker) {
            const auto id = worker.get_id();
            if (std::find(m_finished.begin(), m_finished.end(), id) == m_finished.end())
                return false;
            std::erase(m_finished, id);
            worker.join();
            return true;
        });
        const std::size_t wanted = std::min<std::size_t>(workerLimit(), m_queue.size());
        while (m_workers.size() < wanted)
            m_workers.emplace_back([this] { work(); });
    }

    // The picture decoded ahead for this path, waited for when a worker is
    // at it; false when none was (any more) waiting, and the caller decodes.
    bool take(const QString& path, QImage& image)
    {
        std::unique_lock lock(m_mutex);
        const auto found = m_entries.find(path);
        if (found == m_entries.end())
            return false;
        Entry& entry = found->second;
        if (entry.state == State::Queued) {
            // Not started: decoding it here is no slower than waiting.
            m_entries.erase(found);
            return false;
        }
        m_done.wait(lock, [&entry] { return entry.state == State::Decoded; });
        image = std::move(entry.image);
        m_entries.erase(found);
        return true;
    }

    int waiting() const
    {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                              [](const auto& each) { return each.second.state == State::Decoded; }));
    }

private:
    enum class State { Queued, Decoding, Decoded };
    struct Entry {
        State state = State::Queued;
        QImage image;
    };

    static std::size_t workerLimit()
    {
        // One core stays the asking thread's.
        return static_cast<std::size_t>(std::clamp(QThread::idealThreadCount() - 1, 1, 8));
    }

    // Worker thread.
    void work()
    {
        std::unique_lock lock(m_mutex);
        while (!m_queue.empty()) {
            const QString path = std::move(m_queue.front());
            m_queue.pop_front();
            const auto found = m_entries.find(path);
            // Taken by the asking thread before it was started.
            if (found == m_entries.end() || found->second.state != State::Queued)
                continue;
            // Entries stay where they are in the map while others come and
            // go; only the asking thread removes this one, once decoded.
            Entry& entry = found->second;
            entry.state = State::Decoding;
            lock.unlock();
            QImage image = decode(path);
            lock.lock();
            entry.image = std::move(image);
            entry.state = State::Decoded;
            m_done.notify_all();
        }
        m_finished.push_back(std::this_thread::get_id());
    }

    mutable std::mutex m_mutex;
    // Guarded by m_mutex: every picture asked for ahead, by path; the paths
    // not yet started, in order; the workers, and those that have ended.
    std::map<QString, Entry> m_entries;
    std::deque<QString> m_queue;
    std::vector<std::thread> m_workers;
    std::vector<std::thread::id> m_finished;
    // Signalled when a picture is decoded.
    std::condition_variable m_done;
};

Prefetch& prefetch()
{
    static Prefetch s_prefetch;
    return s_prefetch;
}

} // namespace

QPixmap widgetImage(const QString& path)
{
    if (path.isEmpty())
        return QPixmap();
    const QString key = cacheKey(path);
    QPixmap image;
    if (QPixmapCache::find(key, &image))
        return image;
    QImage read;
    if (!prefetch().take(path, read))
        read = decode(path);
    if (read.isNull())
        return QPixmap();
    image = QPixmap::fromImage(std::move(read));
    QPixmapCache::insert(key, image);
    return image;
}

void prefetchWidgetImages(const QStringList& paths)
{
    prefetch().add(paths);
}

int prefetchedWidgetImages()
{
    return prefetch().waiting();
}

} // namespace NS_Widgets
