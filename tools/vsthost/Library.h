// A VST 2 plug-in file loaded the way Linux hosts load one: dlopen, then the
// entry symbol VSTPluginMain, else the older name main.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "interfaces/Vst2.h"
#include "vsthost/HostCallbackLog.h"
#include "vsthost/Instance.h"

namespace vsthost {

using EntryFunction = AEffect* (*)(audioMasterCallback host);

// Loading or instantiating failed; the message names the file and the cause.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file loaded but exports no VST 2 entry: it may be a plug-in of another
// format, which a host of several formats tells its users.
class NoEntryError : public LoadError {
public:
    using LoadError::LoadError;
};

class Library {
public:
    // Checks the file (elfProblem), loads it (RTLD_NOW | RTLD_LOCAL) and finds its
    // entry. `path` names a file even without a slash. Throws LoadError when the
    // file is not a shared object for this machine or dlopen fails, and
    // NoEntryError when neither entry symbol is exported.
    explicit Library(const std::string& path);

    // The path as given.
    const std::string& path() const { return path_; }
    // The symbol the entry was found under: "VSTPluginMain" or "main".
    const std::string& entryName() const { return entryName_; }
    // The entry function itself, for calls with a host callback of one's own.
    EntryFunction entry() const { return entry_; }

    // Calls the entry once with HostCallbackLog::callback recording into `log`,
    // and returns the record unchecked: null, a foreign magic, and the record's
    // fields exactly as the plug-in filled them. The caller closes it.
    AEffect* callEntry(HostCallbackLog& log) const;

    // Creates a checked instance that owns `log` and keeps this file loaded.
    // Throws LoadError when the entry returns null or a record without the VstP
    // magic.
    Instance instantiate(HostCallbackLog log = {}) const;

private:
    std::string path_;
    std::string entryName_;
    std::shared_ptr<void> handle_;  // dlclose when the last user goes
    EntryFunction entry_ = nullptr;
};

}  // namespace vsthost
