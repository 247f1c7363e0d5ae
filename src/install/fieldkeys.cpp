#include "install/fieldkeys.h"

bool MoveBetweenFields(uint8_t key, int& field, int count) {
    switch (key) {
        case kKeyF10: return true;
        case kKeyEnter:
            if (field == count - 1) return true;
            ++field;
            return false;
        case kKeyTab:
        case kKeyDown:
        case kKeyPgDn:
            if (field < count - 1) ++field;
            return false;
        case kKeyShiftTab:
        case kKeyUp:
        case kKeyPgUp:
            if (field > 0) --field;
            return false;
        default: return false;
    }
}
