/*
 * Pins how a courtesy title and a name are joined into one text and taken apart again. The _data
 * methods supply rows of input and expected text, and QtTest runs the method of the same name once
 * per row, with QFETCH finding each column by its name and type. The last test joins and then
 * separates with each title of the list, so a title added there is tried without writing a new
 * row.
 */
#include "apoyo/prueba.h"
#include "core/ui/nomenclatura_nombre.h"

#include <QTest>

using namespace nuvra;

class PruebaNomenclaturaNombre : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listaDeTitulos() {
        // The order counts, since the lists are compared item by item. The empty first entry
        // stands for "no title".
        QCOMPARE(NomenclaturaNombre::titulos(),
                 (QStringList{"", "Ing.", "Tec.", "Lic.", "Arq.", "Dr.", "Srita.", "Secretaria"}));
    }

    void componer_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("texto");
        QTest::newRow("con título") << " Juan Pérez "
                                    << "Ing."
                                    << "Ing. Juan Pérez";
        QTest::newRow("sin título") << "Juan Pérez"
                                    << ""
                                    << "Juan Pérez";
        QTest::newRow("título en blanco") << "Juan"
                                          << "  "
                                          << "Juan";
        // Without a name the title is dropped too: the result is empty, not "Lic.".
        QTest::newRow("nombre en blanco") << "   "
                                          << "Lic."
                                          << "";
    }
    void componer() {
        QFETCH(QString, nombre);
        QFETCH(QString, titulo);
        QFETCH(QString, texto);
        QCOMPARE(NomenclaturaNombre::componer(nombre, titulo), texto);
    }

    void separar_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("mayúsculas") << "ING. JUAN"
                                    << "JUAN"
                                    << "Ing.";
        QTest::newRow("pegado") << "Dr.Juan"
                                << "Juan"
                                << "Dr.";
        QTest::newRow("secretaria") << "Secretaria Ana"
                                    << "Ana"
                                    << "Secretaria";
        // The full stop after this title is optional and goes away with the blanks behind it; the
        // title comes back as the list spells it, not as it was typed.
        QTest::newRow("secretaria con punto") << "secretaria.  Ana"
                                              << "Ana"
                                              << "Secretaria";
        QTest::newRow("sin punto no es título") << "Ing Juan"
                                                << "Ing Juan"
                                                << "";
        // Just the beginning of the text is compared, with no check for the end of a word: the ten
        // letters of "Secretaria" are taken and "do López" stays as the name.
        QTest::newRow("principio de otra palabra") << "Secretariado López"
                                                   << "do López"
                                                   << "Secretaria";
        QTest::newRow("solo el título") << "  Lic. "
                                        << ""
                                        << "Lic.";
        QTest::newRow("sin título") << "  Ana Ruiz "
                                    << "Ana Ruiz"
                                    << "";
        QTest::newRow("vacío") << ""
                               << ""
                               << "";
        QTest::newRow("null") << QString() << ""
                              << "";
    }
    void separar() {
        QFETCH(QString, texto);
        QFETCH(QString, nombre);
        QFETCH(QString, titulo);
        const auto r = NomenclaturaNombre::separar(texto);
        QCOMPARE(r.nombre, nombre);
        QCOMPARE(r.titulo, titulo);
    }

    // The empty title takes part as well: componer leaves "Ana Ruiz" and separar has to give it
    // back whole, with no title.
    void separarDeshaceComponer() {
        for (const QString& titulo : NomenclaturaNombre::titulos()) {
            const auto r =
                NomenclaturaNombre::separar(NomenclaturaNombre::componer(QStringLiteral("Ana Ruiz"), titulo));
            QCOMPARE(r.nombre, QStringLiteral("Ana Ruiz"));
            QCOMPARE(r.titulo, titulo);
        }
    }
};

// The .moc include below is needed because the Q_OBJECT class is declared in a .cpp; without it
// the metaobject code would not be linked.
NUVRA_PRUEBA(PruebaNomenclaturaNombre)
#include "prueba_nomenclatura_nombre.moc"
