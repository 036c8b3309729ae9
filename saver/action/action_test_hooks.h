// The test build's hooks into the action thread, taken from the environment:
//   VESKO_TEST_FRAMES  any value: a frame clock; waits return at once and the
//                      clock moves on by them, so a seeded run draws the same frames
//   VESKO_TEST_HOLD    "picture.frame" or "picture.end" points, comma-separated
//                      (e.g. "1.3,2.end"); there the thread sets the event
//                      "VeskoSaverHeld" and waits, handling its messages, until
//                      the test sets "VeskoSaverGo" (or the saver closes)
//   VESKO_TEST_EFFECT  "layout,effect,fade" fixing the choice of every picture
//                      after the first; -1 leaves a part free
//   VESKO_TEST_BITMAPS "fail": no cell, strip or background bitmap can be made
//   VESKO_TEST_DUMP    a folder: the thread's CPU time, the mean fade frame and
//                      the cells its set-up made are appended to its
//                      "cputime.txt" at the end
#pragma once

#include "action/tile_steps.h"

extern TileFixedChoice gActionFixedChoice;

// Reads the variables; the program never calls it.
void SetUpActionTestHooks();
// Turns the hooks off again (tests of the hooks themselves).
void ResetActionTestHooks();

// From the action thread: its set-up has made the cell bitmaps; the clock
// (the frame clock's advance, when it runs) and the cells are kept for the dump.
void ActionInitialised();
// From the action thread: a picture's transition begins (pictures count from
// 1) and its frames; a transition ended.
void ActionPictureStarted(int picture);
void ActionFrameDrawn();
void ActionPictureEnded(int picture);
// "action <seconds of CPU>", "fadeframe <mean ms> <frames>" and, after a set-up,
// "init <distinct cell bitmaps> <clock at its end>" into the dump folder.
void DumpActionTimes();

// "1.3,2.end" parsed: is (picture, frame) a hold point; frame 0 stands for "end".
bool IsHoldPoint(const char* list, int picture, int frame);
// "layout,effect,fade"; false when the text is not three integers.
bool ParseFixedChoice(const char* text, TileFixedChoice* choice);
