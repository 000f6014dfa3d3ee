#pragma once
// Where "now" comes from. Windows and logic ask their clock, never the system
// directly, so rules that depend on the date can be tested on any date.

#include <QDate>
#include <QDateTime>

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime t) : t_(std::move(t)) {}
    explicit FixedClock(QDate d) : t_(d, QTime(12, 0)) {}
    QDateTime now() const override { return t_; }
    void set(const QDateTime& t) { t_ = t; }
    void set(QDate d) { t_ = QDateTime(d, QTime(12, 0)); }
private:
    QDateTime t_;
};
