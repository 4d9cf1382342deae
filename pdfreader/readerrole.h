#pragma once

// Where a PDF reader works. Fonts are registered with Qt's font database on the GUI thread
// only: a reader of a worker thread converts and writes the fonts it meets like any other (it
// leaves the same characters to its pictures) but registers none; the GUI thread's reader of
// the document registers them when it reads the words of their pages.
enum class ReaderRole { Gui, Worker };
