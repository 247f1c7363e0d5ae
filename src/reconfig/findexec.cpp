// The program search of the user commands: DOS find-first in the current
// directory and along a search list.
#include "platform/dos.h"
#include "reconfig/usercmds.h"
#include "ui/textfunc.h"

namespace {

bool FileFound(const String255& path) {
    if (path.Empty()) return false;
    char p[80];
    ShortString<79>(path).ToCString(p, sizeof p);
    DosSearchRec rec;
    return DosFindFirst(p, kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive, rec) == 0;
}

String255 CurrentDirectoryPrefix() {
    char dir[65];
    String255 prefix;
    prefix.AppendChar(char('A' + DosCurrentDisk()));
    prefix.Append(":\\");
    if (DosGetCurrentDirectory(0, dir) == 0 && dir[0]) prefix.Append(dir).Append("\\");
    return prefix;
}

// The current directory, then each directory of `list` (separated by ";").
ShortString<79> Search(const String255& fileName, const String255& list) {
    if (FileFound(fileName)) return CurrentDirectoryPrefix() + fileName;
    int pos = 1;
    while (pos <= list.Length()) {
        String255 dir;
        while (pos <= list.Length() && list.At(pos) != ';') dir.Append(list.At(pos++));
        ++pos;
        dir = Trim(dir);
        if (dir.Empty() || dir == " ") continue;
        uint8_t lastChar = dir.At(dir.Length());
        if (lastChar != '\\' && lastChar != ':') dir.AppendChar('\\');
        String255 candidate = dir + fileName;
        if (candidate.Length() <= 79 && FileFound(candidate)) return candidate;
    }
    return ShortString<79>();
}

bool IsNameChar(uint8_t c) { return IsValidFileNameChar(c) || c == '.' || c == ':' || c == '\\'; }

}  // namespace

void SplitCommand(const String255& command, String255& name, String255& tail) {
    int i = 1;
    while (i <= command.Length() && IsNameChar(command.At(i))) ++i;
    name.Assign(command.Data(), i - 1);
    tail.Assign(command.Data() + (i - 1), command.Length() - (i - 1));
}

ShortString<79> FindExecutableOnPath(const String255& fullName, const String255& pathList) {
    ShortString<79> name = fullName;
    String255 dir = DirPart(name);
    String255 base;
    base.Assign(name.Data() + dir.Length(), name.Length() - dir.Length());
    String255 ext;
    for (int i = base.Length(); i >= 1; --i) {
        if (base.At(i) == '.') {
            ext.Assign(base.Data() + (i - 1), base.Length() - (i - 1));
            base.SetLength(i - 1);
            break;
        }
    }

    String255 list = pathList;
    if (!dir.Empty()) list = dir + ";" + list;

    String255 upperExt = UpperCase(ext);
    if (!(upperExt == ".COM") && !(upperExt == ".EXE")) {
        ShortString<79> found = Search(base + ".COM", list);
        if (!found.Empty()) return found;
        return Search(base + ".EXE", list);
    }
    return Search(base + ext, list);
}

