CREATE TABLE people (id INTEGER, email TEXT, name VARCHAR(40), score REAL, born DATE, seen TIMESTAMP,
                     active BOOLEAN, big BIGINT, small SMALLINT, tiny TINYINT, photo BLOB);
INSERT INTO people VALUES (1, 'ann@example.test', 'Ann Öberg', 3.25, '2009-03-01', '2009-03-01 14:05:00', 1,
                           7000000000, -5, 6, x'0102');
INSERT INTO people VALUES (2, 'bob@example.test', '山田 太郎', 100, NULL, NULL, 0, NULL, NULL, NULL, NULL);
INSERT INTO people (id, email) VALUES (3, 'cy@example.test');
