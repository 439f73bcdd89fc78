#pragma once
// SeekBack, the seek bar's groove under its fill. Assistive tools read the
// bar as a slider over the track's time, which it asks of whoever plays.
#include <QLabel>

#include <functional>

namespace tw {

class SeekBarLabel : public QLabel {
    Q_OBJECT
public:
    struct Times {
        double position = 0; // seconds
        double length = 0;
    };

    explicit SeekBarLabel(QWidget *parent);

    void setTimes(std::function<Times()> times) { times_ = std::move(times); }
    Times times() const;

private:
    std::function<Times()> times_;
};

} // namespace tw
