// ThreadSanitizer's suppressions, built into every program of a ThreadSanitizer build.
//
// GLib (under libsecret's keyring and GIO's D-Bus) hands work to threads of its own and
// synchronises with them through its own futex-based locks, which ThreadSanitizer does not see:
// it then takes GLib copying a string on one thread and reading it on another for a race. The
// libraries are not built for ThreadSanitizer, so only its interceptors (memcpy, strstr...)
// report from inside them; those calls made from within the libraries are not checked.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libglib-2.0.so\n"
         "called_from_lib:libgobject-2.0.so\n"
         "called_from_lib:libgio-2.0.so\n"
         "called_from_lib:libsecret-1.so\n";
}
