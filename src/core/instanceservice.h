#pragma once
// Tunewell's own name on the session bus. Only one player runs per user; a
// second start hands its folder over here and ends, and the running player
// comes to the front and, with a folder, makes it the collection as
// "新的位置..." does. The desktop's media controls are a separate service
// (mpris.h).
#include <QByteArray>
#include <QDBusContext>
#include <QObject>

#include <optional>

namespace tw {

struct App;

class InstanceService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tunewell.Tunewell")
public:
    static constexpr const char *kServiceName = "org.tunewell.Tunewell";
    static constexpr const char *kObjectPath = "/org/tunewell/Tunewell";
    static constexpr const char *kInterface = "org.tunewell.Tunewell";

    // Claims the name when there is a session bus, without waiting for it
    // (claimed tells the outcome); silent without one.
    explicit InstanceService(App &app, QObject *parent = nullptr);
    ~InstanceService() override;
    bool registered() const { return registered_; }

    // Requests that came during start-up wait until it has finished.
    void startUpDone();

    // The second start's side: asks the running player to open folder (the
    // bytes of its path; empty: only come to the front). False without a
    // session bus or without a player on it.
    static bool handOver(const QByteArray &folder);

    // Why a folder handed over is refused: anything but empty (come to the
    // front only) or the absolute path of an existing folder; empty text
    // when it is taken.
    static QString refusal(const QByteArray &folder);

signals:
    // The name is held (or, false, cannot be: no bus, another holds it).
    void claimed(bool registered);

public slots:
    // folder: the path as the file system spells it, so that any name
    // crosses the bus unchanged. A folder refused, or any call once the
    // program is ending, answers a D-Bus error and changes nothing.
    Q_SCRIPTABLE void Open(const QByteArray &folder);

private:
    void refuse(const QString &errorName, const QString &why);
    void apply(const QByteArray &folder);

    App &app_;
    bool registered_ = false;
    bool ready_ = false;
    std::optional<QByteArray> pending_;
};

} // namespace tw
