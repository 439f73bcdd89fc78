#pragma once
// The lines one logging category ("tunewell.audio") writes while it lives:
// the category is switched on and its lines kept instead of printed.
#include <QByteArray>
#include <QByteArrayView>
#include <QLoggingCategory>
#include <QStringList>

namespace tw::test {

class LogCapture {
public:
    explicit LogCapture(const char *category) : category_(category)
    {
        lines().clear();
        name() = category_;
        QLoggingCategory::setFilterRules(QString::fromLatin1(category_) + QStringLiteral("=true"));
        before_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &message) {
            if (context.category && QByteArrayView(context.category) == name())
                lines() << message;
        });
    }
    ~LogCapture()
    {
        qInstallMessageHandler(before_);
        QLoggingCategory::setFilterRules(QString());
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    static QStringList &lines()
    {
        static QStringList kept;
        return kept;
    }

private:
    static QByteArray &name()
    {
        static QByteArray n;
        return n;
    }
    QByteArray category_;
    QtMessageHandler before_ = nullptr;
};

} // namespace tw::test
