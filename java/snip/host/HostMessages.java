package snip.host;

/** The host's one channel back to the game; the game registers the native side when it binds a host. */
public final class HostMessages {
  private HostMessages() {}

  /** Sends one message, by name and with one string, to the game object called {@code receiver}. Any thread. */
  public static native void send(String receiver, String message, String arg);
}
