// The file work behind the configuration dialog and the delete command:
// variant files loaded into the dialog's panes (with a substitute when a
// requested file is missing) and written back, extensions refused whose
// variant files already exist, and variant files created, renamed and
// erased, each step under its status box.
//
// Every operation works on both sides, first CONFIG and then AUTOEXEC. File
// steps run under help context 0; file errors go through the checked file
// operations and their retry dialogue (no operation here undoes an earlier
// step). A status box is an InfoBox on row 11 in the popup colours; a message
// is a CenteredPrompt on row 11 with " [Esc]-Continue ".
#pragma once

#include <cstdint>

#include "config/configfile.h"
#include "platform/shortstring.h"
#include "ui/textedit.h"

// Where the panes of a new configuration start from.
enum class CreateSource : uint8_t {
    CopyHighlighted,  // the highlighted configuration's variant files
    PatternFiles,     // CONFIG\CONFIG.PAT and AUTOEXEC\AUTOEXEC.PAT
    WorkingFiles,     // the boot drive's CONFIG.SYS and AUTOEXEC.BAT
    EmptyFiles,
};

// One pane's text: the list (a head node, then at least one line once
// loaded) and the line on the pane's top row.
struct Pane {
    LineList* head = nullptr;
    LineList* top = nullptr;
};

// The panes' screen rectangles, 65 columns by 6 rows.
struct PaneRect {
    uint8_t x1, y1, x2, y2;
};
constexpr PaneRect kConfigPane = {8, 8, 72, 13};
constexpr PaneRect kAutoexecPane = {8, 16, 72, 21};

// Loads `name` (empty: no file, one empty line) into `pane`, with at least
// 12,288 bytes of heap free before every line; a shortage shows the
// " Insufficient Memory " message. True when the load failed; what was read
// stays in the pane for FreeLineList.
bool LoadVariantFile(const String255& name, Pane& pane);
// Writes every line after the head to `name` (CR LF line ends), replacing
// the file; its error box is on row 13.
void SaveVariantFile(const String255& name, const LineList* head);
// Releases the head and every line after it; head becomes null.
void FreeLineList(LineList*& head);
// Writes lines from `first` on the rows of `rect` (as much of each as the
// width takes), until the lines or the rows run out.
void ShowPaneLines(const LineList* first, const PaneRect& rect, uint8_t fg, uint8_t bg);

// The panes of a new configuration, loaded and shown. True when a load
// failed (the AUTOEXEC side is then not loaded).
bool LoadCreatePanes(CreateSource source, Pane& config, Pane& autoexec);
// The panes of the highlighted entry, loaded and shown; a missing variant
// file gives an empty pane and the " not found." message. True on failure.
bool LoadEditPanes(Pane& config, Pane& autoexec);

// True (after its message) when a variant file of `extension` exists. When
// `editedExtension` is given (an edit) and equals `extension`, nothing is
// checked: the files are the edited entry's own.
bool CheckDuplicateVariantFiles(const String255& extension, const String255* editedExtension);
// Saving a new configuration: both panes to the variant files of `extension`.
void WriteNewVariantFiles(const String255& extension, const Pane& config, const Pane& autoexec);
// Saving an edit: the variant files of `oldExtension` renamed to
// `newExtension` when they differ, a missing one created empty.
void ApplyEditToVariantFiles(const String255& oldExtension, const String255& newExtension);
// Saving an edit: each changed pane written to its file of `extension`;
// an unchanged pane's file is not touched.
void UpdateVariantFiles(const String255& extension, const Pane& config, const Pane& autoexec, bool configChanged,
                        bool autoexecChanged);

// F8 and Del on the desktop: the highlighted entry with its variant files,
// after a warning; the active configuration is refused.
void DeleteConfiguration();
