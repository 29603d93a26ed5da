/* Preloaded into every program of the sanitizer run (scripts/test.sh --sanitize): no library is unloaded
   before the process ends, so LeakSanitizer can still name the plug-ins (scanner backends, media
   plug-ins) whose memory it reports at exit, and lsan.supp can match them by name. */
int dlclose(void* handle)
{
    (void)handle;
    return 0;
}
