#pragma once

class QCoreApplication;

// Qt's own texts (the save dialog, the buttons of message boxes) in the
// user's language, where the system has Qt's translations for it. The
// program's own texts are Czech already.
void installQtTranslations(QCoreApplication &application);
