CREATE TABLE notes (tag VARCHAR(5), photo BLOB, note TEXT, n INTEGER);
INSERT INTO notes VALUES ('a tag of well over thirty-two bytes, far past its declared five', x'00ff00',
                          replace(hex(zeroblob(5000)), '00', 'é') || ' end', 1);
INSERT INTO notes VALUES (NULL, NULL, NULL, 2);
INSERT INTO notes VALUES ('Ö', x'', 'Ann Ö 😀 山田', 3);
