#pragma once

// The frame the list and report windows are laid out in: an optional row on top, the
// body taking the height, and a row at the bottom whose leading widgets (a record
// navigator, the export buttons) sit at the left and whose others (the window's
// actions, "Выйти" last) are pushed to the right.

// Complete, so that a row converts to the layout `stack` takes.
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <initializer_list>

namespace WindowFrame {

// A row: `leading` at the left, `trailing` pushed to the right.
QHBoxLayout* row(std::initializer_list<QWidget*> leading, std::initializer_list<QWidget*> trailing);

// `window`'s layout: `top` (none when null), `body` stretched, `bottom`. The window
// takes the layouts.
QVBoxLayout* stack(QWidget* window, QLayout* top, QWidget* body, QLayout* bottom);

} // namespace WindowFrame
