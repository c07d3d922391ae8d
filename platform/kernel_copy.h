#pragma once
// Whether the copy path hands a run to the system (copy_file_range) or reads
// it into the destination's buffer and writes it from there.
//
// Measured on ext4 and tmpfs (256 MiB, 1.44 MB and 100 MB split files), the
// system's copy is never the faster: on ext4 it goes through a pipe of page
// cache pages and costs 10 % more than a read and a write of 128 KiB when the
// two files' offsets agree within a page, and 60 % more when they do not (as
// they never do after a header record or for a split size that is no
// multiple of a page); on tmpfs both cost the same. It pays only where the
// file system can share the blocks or have the server copy them, so there
// the system copies.

namespace platform {

// True for a file system (statfs's f_type) that can share blocks or copy on
// its server: btrfs, XFS, bcachefs, ZFS, OCFS2, NFS, SMB and Ceph.
bool kernel_copy_pays_on(long file_system_type);

// True when the copy path should have the system copy into the open file FD.
bool kernel_copy_pays_for(int fd);

// Which route the copy path takes, for tests that must reach the system's
// copy (and its fall-back) on any file system.
enum class KernelCopy { kWhereItPays, kAlways };
void set_kernel_copy(KernelCopy choice);

}  // namespace platform
