#pragma once
// Typing into the dialogs as the keyboard does; Korean text arrives as key events carrying the
// composed syllables (what the input method delivers).

#include <QString>
#include <QTest>
#include <QWidget>

inline void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
