#include "errors/errors_help.h"

const HelpPage helpPageErrors = {
    1,
    " Help (Errors) ",
    {
        "An error box names what went wrong.  For a file or disk error it shows ",
        "the file (its path shortened when it is long) and the cause, for ",
        "example \"Drive not ready.\" or \"Disk is write-protected.\"\r\n\r\n",
        "  R - Retry: first remove the cause (close the drive door, insert the ",
        "diskette, remove the write protection, make room on the disk), then ",
        "press R and Zorvidan repeats the operation.\r\n",
        "  C - Cancel: gives up the operation; the rest of the update is skipped ",
        "and a file that was being rewritten keeps its old contents.\r\n",
        "  Q - Quit: ends Zorvidan once you answer Y; N brings the error box ",
        "back.  A file that was being rewritten keeps its old contents.\r\n\r\n",
        "Other errors, such as a damaged configuration file, cannot be retried: ",
        "press Esc, correct the cause (for example by editing the configuration ",
        "file) and start Zorvidan again.  Until then the desktop offers only F2 ",
        "to F5 and F10.",
    },
};
