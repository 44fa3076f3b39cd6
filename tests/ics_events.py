"""Reads every .ics file of a folder with the icalendar package and prints, as
JSON, each calendar's name and events. The UTC offset of every start is worked
out twice: from the VTIMEZONE inside the file, and from the zone database by
the TZID, so that the test can hold the two against each other."""
import json
import pathlib
import sys

import icalendar


def offset_minutes(moment):
    return int(moment.utcoffset().total_seconds() // 60)


def calendar_of(path):
    calendar = icalendar.Calendar.from_ical(path.read_bytes())
    zones = calendar.walk("VTIMEZONE")
    own_zone = zones[0].to_tz() if zones else None
    events = []
    for event in calendar.walk("VEVENT"):
        start = event.decoded("DTSTART")
        end = event.decoded("DTEND")
        naive = start.replace(tzinfo=None)
        events.append({
            "uid": str(event["UID"]),
            "stamp": event.decoded("DTSTAMP").isoformat(),
            "summary": str(event["SUMMARY"]),
            "tzid": event["DTSTART"].params.get("TZID"),
            "start": naive.isoformat(),
            "end": end.replace(tzinfo=None).isoformat(),
            "offset": offset_minutes(start),
            "own_offset": offset_minutes(own_zone.localize(naive)) if own_zone else None,
            "has_location": "LOCATION" in event,
            "location": str(event.get("LOCATION", "")),
        })
    return {
        "version": str(calendar["VERSION"]),
        "prodid": str(calendar["PRODID"]),
        "name": str(calendar.get("X-WR-CALNAME", "")),
        "events": events,
    }


def main():
    folder = pathlib.Path(sys.argv[1])
    result = {path.name: calendar_of(path) for path in sorted(folder.glob("*.ics"))}
    json.dump(result, sys.stdout, indent=1, ensure_ascii=False)


main()
