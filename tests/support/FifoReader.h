#pragma once

#include <atomic>
#include <fcntl.h>
#include <QByteArray>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tessaly::test {

// Makes a FIFO and reads it whole on a thread of its own, as the program at a
// pipe's far end would.
class FifoReader {
public:
    // `path` as the system takes it; made() tells whether the FIFO is there.
    explicit FifoReader(const QByteArray& path)
        : path_(path), made_(mkfifo(path.constData(), 0644) == 0),
          fifo_(made_ ? open(path.constData(), O_PATH | O_CLOEXEC) : -1) {
        if (fifo_ >= 0)
            thread_ = std::thread([this] { read(); });
    }
    ~FifoReader() {
        finish();
        if (fifo_ >= 0)
            close(fifo_);
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    bool made() const { return made_; }

    // What was read; a reader that no writer ever came to is let go with
    // nothing rather than waiting for ever. It is reached through the FIFO
    // itself, which a faulty writer may have renamed a file over.
    QByteArray finish() {
        const QByteArray fifo = "/proc/self/fd/" + QByteArray::number(fifo_);
        while (thread_.joinable() && !done_.load()) {
            const int fd = open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                close(fd);
                break;
            }
            std::this_thread::yield();
        }
        if (thread_.joinable())
            thread_.join();
        return bytes_;
    }

private:
    void read() {
        const int fd = open(path_.constData(), O_RDONLY | O_CLOEXEC);
        char buffer[65536];
        for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            bytes_.append(buffer, qsizetype(n));
        if (fd >= 0)
            close(fd);
        done_.store(true);
    }

    QByteArray path_;
    bool made_;
    int fifo_; // the FIFO, whatever its name comes to hold
    QByteArray bytes_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

} // namespace tessaly::test
