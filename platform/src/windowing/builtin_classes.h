// The platform's own window classes, registered from one table as a device boots.
#pragma once

namespace pocket::kernel {

class Kernel;

void registerBuiltinClasses(Kernel& k);

} // namespace pocket::kernel
