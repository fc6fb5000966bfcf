package snip.host;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

/**
 * A desktop stand-in for the phone app that shows advertisements. It has the four host methods
 * the game calls and answers each interstitial or rewarded request the way an advertisement
 * service would, with an outcome chosen per request:
 *
 * <ul>
 *   <li>{@code completed_closed}: AdCompleteCallback, then AdCloseCallback (the reward was earned)
 *   <li>{@code closed}: AdCloseCallback only (closed early)
 *   <li>{@code error}: AdErrorCallback
 *   <li>{@code skip}: AdSkipCallback
 *   <li>{@code never}: no answer at all
 *   <li>{@code message:TEXT}: CallBackAdMessage carrying TEXT (may be empty)
 *   <li>{@code throw}: the host method throws instead of answering
 * </ul>
 *
 * Steps can be joined with '+', e.g. {@code completed+error}; the steps are {@code completed},
 * {@code closed}, {@code error}, {@code skip}, {@code ready} and {@code message:TEXT} (which takes
 * the rest of the outcome as its text).
 *
 * <p>Outcomes planned with {@link #planOutcome} are used first, one per request; after them the
 * list in the environment variable SNIP_AD_OUTCOMES (comma-separated) is cycled, or
 * {@code completed_closed} when it is unset. Answers are sent from a worker thread, as an
 * advertisement service does, after SNIP_AD_DELAY_MS milliseconds (0 by default);
 * {@code setAnswerThread("caller")} sends them before the host method returns instead.
 */
public final class AdHost {
  private final Object lock = new Object();
  private final ArrayDeque<String> planned = new ArrayDeque<>();
  private final List<String> cycle = new ArrayList<>();
  private int cycleNext;
  private String receiver = "AndroidHelper";
  private boolean answerOnWorker = true;
  private long delayMs;
  private final StringBuilder calls = new StringBuilder();
  private volatile String lastAnswerThread = "";
  private final ExecutorService worker =
      Executors.newSingleThreadExecutor(
          r -> {
            Thread t = new Thread(r, "ad-host-worker");
            t.setDaemon(true);
            return t;
          });

  public AdHost() {
    String outcomes = System.getenv("SNIP_AD_OUTCOMES");
    if (outcomes != null) {
      for (String o : outcomes.split(",")) if (!o.isBlank()) cycle.add(o.trim());
    }
    if (cycle.isEmpty()) cycle.add("completed_closed");
    String delay = System.getenv("SNIP_AD_DELAY_MS");
    if (delay != null) setDelayMs(delay);
  }

  // --- the host methods the game calls ---

  public void showBanner() {
    record("showBanner()");
  }

  public void showSplash() {
    record("showSplash()");
  }

  public void showIntAd(String id) {
    request("showIntAd(\"" + id + "\")");
  }

  public void showIntAd() {
    request("showIntAd()");
  }

  public void showRwAd(String id) {
    request("showRwAd(\"" + id + "\")");
  }

  public void showRwAd() {
    request("showRwAd()");
  }

  // --- set-up, for tests and for trying the flows by hand ---

  /** Names the game object that receives the answers. */
  public void setReceiver(String name) {
    synchronized (lock) {
      receiver = name;
    }
  }

  /** Queues the outcome of one later request. */
  public void planOutcome(String outcome) {
    synchronized (lock) {
      planned.add(outcome);
    }
  }

  /** "worker" (the default) or "caller": the thread that sends the answers. */
  public void setAnswerThread(String which) {
    synchronized (lock) {
      answerOnWorker = !"caller".equals(which);
    }
  }

  /** Milliseconds between a request and its answers on the worker thread. */
  public void setDelayMs(String ms) {
    try {
      long value = Long.parseLong(ms.trim());
      synchronized (lock) {
        delayMs = Math.max(0, value);
      }
    } catch (NumberFormatException e) {
      System.err.println("AdHost: delay '" + ms + "' is not a number; kept " + delayMs);
    }
  }

  /** Sends an arbitrary message "receiver\nmessage\narg" (the argument may hold newlines). */
  public void sendRaw(String message) {
    String[] parts = message.split("\n", 3);
    send(parts[0], parts.length > 1 ? parts[1] : "", parts.length > 2 ? parts[2] : "");
  }

  /** Sends a message whose receiver, name and argument are all null. */
  public void sendNulls() {
    send(null, null, null);
  }

  /** The host calls since the last take, one a line, and forgets them. */
  public String takeCalls() {
    synchronized (lock) {
      String out = calls.toString();
      calls.setLength(0);
      return out;
    }
  }

  /** The name of the thread that sent the latest answer ("" before any). */
  public String lastAnswerThread() {
    return lastAnswerThread;
  }

  /** Returns once every answer queued on the worker so far has been sent. */
  public void flush() {
    try {
      worker.submit(() -> {}).get();
    } catch (Exception e) {
      Thread.currentThread().interrupt();
    }
  }

  // --- inside ---

  private void record(String call) {
    synchronized (lock) {
      calls.append(call).append('\n');
    }
  }

  private void request(String call) {
    record(call);
    String outcome;
    String to;
    boolean onWorker;
    long delay;
    synchronized (lock) {
      outcome = planned.isEmpty() ? cycle.get(cycleNext++ % cycle.size()) : planned.poll();
      to = receiver;
      onWorker = answerOnWorker;
      delay = delayMs;
    }
    if (outcome.equals("throw")) throw new IllegalStateException("AdHost told to fail " + call);
    List<String[]> answers = answersFor(outcome);
    if (answers.isEmpty()) return;
    Runnable sendAll =
        () -> {
          for (String[] a : answers) send(to, a[0], a[1]);
        };
    if (!onWorker) {
      sendAll.run();
      return;
    }
    worker.submit(
        () -> {
          if (delay > 0) {
            try {
              Thread.sleep(delay);
            } catch (InterruptedException e) {
              Thread.currentThread().interrupt();
            }
          }
          sendAll.run();
        });
  }

  private static List<String[]> answersFor(String outcome) {
    List<String[]> out = new ArrayList<>();
    String rest = outcome;
    while (!rest.isEmpty()) {
      if (rest.startsWith("message:")) {
        out.add(new String[] {"CallBackAdMessage", rest.substring("message:".length())});
        break;
      }
      int plus = rest.indexOf('+');
      String step = plus < 0 ? rest : rest.substring(0, plus);
      rest = plus < 0 ? "" : rest.substring(plus + 1);
      switch (step) {
        case "completed_closed" -> {
          out.add(new String[] {"AdCompleteCallback", ""});
          out.add(new String[] {"AdCloseCallback", ""});
        }
        case "completed" -> out.add(new String[] {"AdCompleteCallback", ""});
        case "closed" -> out.add(new String[] {"AdCloseCallback", ""});
        case "error" -> out.add(new String[] {"AdErrorCallback", ""});
        case "skip" -> out.add(new String[] {"AdSkipCallback", ""});
        case "ready" -> out.add(new String[] {"AdReadyCallback", ""});
        case "never" -> {}
        default -> System.err.println("AdHost: unknown outcome step '" + step + "'; no answer");
      }
    }
    return out;
  }

  private void send(String to, String message, String arg) {
    lastAnswerThread = Thread.currentThread().getName();
    try {
      HostMessages.send(to, message, arg);
    } catch (Throwable t) {
      System.err.println("AdHost: could not answer " + message + ": " + t);
    }
  }
}
