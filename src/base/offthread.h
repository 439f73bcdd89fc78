#pragma once
// Work that must not hold the window up (reading files, decoding pictures)
// runs on the thread pool, and its answer comes back on the thread of
// context, through its event loop. Once context is gone no answer comes.
#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <type_traits>

namespace tw {

// done gets what work returned, or nothing when the work never ran (the
// pool was stopped first).
template <typename Work, typename Done> void runOffThread(QObject *context, Work work, Done done)
{
    using Result = std::invoke_result_t<Work>;
    auto promise = std::make_shared<QPromise<Result>>();
    auto *watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done = std::move(done)] {
        const QFuture<Result> future = watcher->future();
        watcher->deleteLater();
        done(future.resultCount() > 0 ? std::optional<Result>(future.result()) : std::nullopt);
    });
    watcher->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, work = std::move(work)] {
        promise->start();
        promise->addResult(work());
        promise->finish();
    });
}

} // namespace tw
