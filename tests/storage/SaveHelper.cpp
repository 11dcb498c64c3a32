// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Saves documents with PromptRepository in a process of its own, so that tests can run a save under fault
// injection (strace), with a lowered file size limit, without privileges, or kill it in the middle.
//
//   storage_save_helper save <folder> <document.json> [--drop-capabilities] [--fsize-limit BYTES]
//       Prints "ok", or "error <errno> <description>" and exits with 1.
//   storage_save_helper alternate <folder> <first.json> <second.json>
//       Prints "saving" once, then saves the two documents in turn, printing "saved" after each, until it is
//       killed or a save fails.
//
// Setting up a condition that the system refuses prints "setup <what>: <strerror>" and exits with 3, so that a test
// can tell a fault it could not cause from a save that went wrong.

#include "storage/PromptRepository.h"

#include <QString>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int setupFailed(const char* what)
{
    std::printf("setup %s: %s\n", what, std::strerror(errno));
    return 3;
}

std::optional<PromptDocument> load(const PromptRepository& repository, const char* path)
{
    auto document = repository.loadDocument(QString::fromLocal8Bit(path));
    if (!document) {
        std::printf("setup read %s: %s\n", path, qPrintable(document.error().errorDescription()));
        return std::nullopt;
    }
    return std::move(document).value();
}

int report(const SaveResult& result)
{
    if (!result) {
        std::printf("ok\n");
        return 0;
    }
    std::printf("error %d %s\n", result->errorNumber(), result->errorDescription().toLocal8Bit().constData());
    return 1;
}

int save(int argc, char** argv)
{
    const PromptRepository repository(QString::fromLocal8Bit(argv[2]));
    const auto document = load(repository, argv[3]);
    if (!document)
        return 3;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--drop-capabilities") == 0) {
            // Without CAP_DAC_OVERRIDE and its kin, root is held to permission bits like any other owner. Dropping
            // capabilities works for root of a user namespace too, where there is no other user to switch to.
            __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
            __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] {};
            if (syscall(SYS_capset, &header, none) != 0)
                return setupFailed("capset");
        } else if (std::strcmp(argv[i], "--fsize-limit") == 0 && i + 1 < argc) {
            const long value = std::strtol(argv[++i], nullptr, 10);
            // Without ignoring SIGXFSZ the write past the limit would kill the process instead of failing.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit { rlim_t(value), rlim_t(value) };
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return setupFailed("setrlimit");
        } else {
            std::printf("setup unknown option %s\n", argv[i]);
            return 3;
        }
    }
    return report(repository.save(*document, repository.filePath()));
}

int alternate(char** argv)
{
    const PromptRepository repository(QString::fromLocal8Bit(argv[2]));
    const auto first = load(repository, argv[3]);
    const auto second = load(repository, argv[4]);
    if (!first || !second)
        return 3;
    std::printf("saving\n");
    std::fflush(stdout);
    for (bool even = true;; even = !even) {
        if (SaveResult result = repository.save(even ? *first : *second, repository.filePath()))
            return report(result);
        std::printf("saved\n");
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "save") == 0)
        return save(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "alternate") == 0)
        return alternate(argv);
    std::fprintf(stderr,
                 "usage: %s save FOLDER DOCUMENT [--drop-capabilities] [--fsize-limit BYTES]\n"
                 "       %s alternate FOLDER FIRST SECOND\n",
                 argv[0], argv[0]);
    return 2;
}
