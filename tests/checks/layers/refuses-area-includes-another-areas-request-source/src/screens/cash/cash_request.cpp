// The cash area's request.
