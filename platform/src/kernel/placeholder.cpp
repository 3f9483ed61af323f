// replaced by the kernel
