#pragma once

#include <QCoreApplication>
#include <QMetaObject>

// Ends the program: every event loop returns, the waits of backgroundwork.h
// too, each giving its work up. Queued, so the program ends from its event
// loop rather than from inside the delivery of the click or key that
// asked: on Windows the loop would otherwise sleep on past the exit until
// the next message.
inline void endProgram()
{
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}
