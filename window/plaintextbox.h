#pragma once

class QMessageBox;

// Holds box to plain text, its informative text too: a box left to guess
// would show a file's name such as "<b>x</b>" or "<img src=...>" as rich
// text. Called once the box's texts are set, before it is shown.
void holdToPlainText(QMessageBox &box);
