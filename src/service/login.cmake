# The account session: login check, full login, funeral home details.
