/*
 * Decides whether a kernel copy pays for an open descriptor: a process-wide setting can force yes,
 * otherwise the type fstatfs reports is matched against a fixed list.
 */
#include "platform/kernel_copy.h"

#include <sys/vfs.h>

#include <atomic>
#include <linux/magic.h>

namespace platform {

namespace {

std::atomic<KernelCopy> choice{KernelCopy::kWhereItPays};

// Not in <linux/magic.h>: the two file systems built outside the kernel's tree.
constexpr unsigned long kBcachefsMagic = 0xca451a4e;
constexpr unsigned long kZfsMagic = 0x2fc12fc1;

}  // namespace

bool kernel_copy_pays_on(long file_system_type) {
  // Keeps the low 32 bits, since a signed type may arrive sign-extended: 0xffffffffca451a4e still
  // matches 0xca451a4e.
  switch (static_cast<unsigned long>(file_system_type) & 0xffffffffUL) {
    case BTRFS_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case kBcachefsMagic:
    case kZfsMagic:
    case OCFS2_SUPER_MAGIC:
    case NFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case CEPH_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

bool kernel_copy_pays_for(int fd) {
  if (choice.load(std::memory_order_relaxed) == KernelCopy::kAlways) return true;
  struct statfs info;
  // A failed fstatfs counts as no.
  return ::fstatfs(fd, &info) == 0 && kernel_copy_pays_on(static_cast<long>(info.f_type));
}

void set_kernel_copy(KernelCopy new_choice) {
  // Relaxed suffices: no other data is published through this value.
  choice.store(new_choice, std::memory_order_relaxed);
}

}  // namespace platform
