"""What the source checks share: C++ text without its comments and literals, and its brackets."""


def strip_comments_and_strings(text, origins=None):
    """The text with comments removed and string and character literals emptied. Keeps line
    breaks, so that reported line numbers stay right. A list given as `origins` gets, for each
    character of the result, where it stands in the text."""
    out = []
    kept = origins if origins is not None else []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            kept.extend(k for k in range(i, j) if text[k] == "\n")
            i = j
        elif c == "'" and 0 < i < n - 1 and text[i - 1].isalnum() and text[i + 1].isalnum():
            out.append(c)  # a digit separator (8'640'000)
            kept.append(i)
            i += 1
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            kept.extend((i, min(j, n - 1)))
            i = j + 1
        else:
            out.append(c)
            kept.append(i)
            i += 1
    return "".join(out)


def matching_brackets(text):
    """For every opening bracket ( [ { its closing one's index, and the other way round."""
    pairs = {}
    stack = []
    closers = {")": "(", "]": "[", "}": "{"}
    for i, c in enumerate(text):
        if c in "([{":
            stack.append(i)
        elif c in closers:
            while stack and text[stack[-1]] != closers[c]:
                stack.pop()  # an unbalanced bracket of a macro: ignored
            if stack:
                opened = stack.pop()
                pairs[opened] = i
                pairs[i] = opened
    return pairs
