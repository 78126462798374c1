/*
 * Exercises the recent-search list kept by BusquedaArticulosService and the clean-up of text
 * pasted into the article search field. The preference store is the state both sides share: a test
 * either seeds it before a service loads from it, or reads it back after a search is registered.
 * Changing the company selects which key of that store is in use, and the calls that load are
 * waited on before the list is compared. A table-driven test covers textoDeUnaLinea by itself.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/ui/app_textfield_redondeado.h"
#include "marco/errores_globales.h"
#include "modulos/articulos/listar_articulos/widgets/buscador_articulos.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

using namespace nuvra;

class PruebaBusquedasRecientes : public QObject {
    Q_OBJECT
private:
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;

    // A key that was never written turns into an invalid QVariant and then an empty list, so a
    // missing entry and an empty one look the same to the caller.
    static QStringList guardado(AlmacenPreferenciasMemoria& p, const QString& clave) {
        return p.leer(clave).value_or(QVariant()).toStringList();
    }

private Q_SLOTS:
    // Qt Test runs this before every test function and every data row, so searches saved by one
    // test do not show up in the next. A service must be built after it, since the store is
    // replaced here.
    void init() { prefs_ = pruebas::reiniciarEntorno(); }

    void registrarSinRepetirYConTope() {
        BusquedaArticulosService s;
        s.registrarBusquedaReciente(QStringLiteral(" cable utp "));
        s.registrarBusquedaReciente(QStringLiteral("taladro"));
        s.registrarBusquedaReciente(QStringLiteral("CABLE UTP"));
        // The third entry equals the first once trimmed and compared without case, so the old one
        // is removed and the new spelling goes to the front.
        QCOMPARE(s.busquedasRecientes.value(), (QStringList{"CABLE UTP", "taladro"}));
        // Trimmed, this is a single character, which is too short to be kept.
        s.registrarBusquedaReciente(QStringLiteral(" x "));
        QCOMPARE(s.busquedasRecientes.value().size(), 2);
        for (const char* t : {"uno", "dos", "tres", "cuatro"})
            s.registrarBusquedaReciente(QString::fromUtf8(t));
        // Six different searches have been registered and five fit, so taladro, the oldest, drops
        // out. CABLE UTP stays because registering it again made it newer than taladro.
        const QStringList esperado{"cuatro", "tres", "dos", "uno", "CABLE UTP"};
        QCOMPARE(s.busquedasRecientes.value(), esperado);
        QCOMPARE(guardado(*prefs_, QStringLiteral("busquedas_recientes_articulos")), esperado);
    }

    void clavePorEmpresaYCambio() {
        prefs_->escribir(QStringLiteral("busquedas_recientes_articulos_12"),
                         QStringList{"a1", "a2", "a3", "a4", "a5", "a6"});
        BusquedaArticulosService s;
        // No company is set yet, so this goes under the key without a suffix, where it must remain
        // after the change to company 12.
        s.registrarBusquedaReciente(QStringLiteral("sin empresa"));
        pruebas::esperar(s.cambiarContextoEmpresa(12));
        // The limit of five also applies on loading: six entries were stored and a6 is left out.
        QCOMPARE(s.busquedasRecientes.value(), (QStringList{"a1", "a2", "a3", "a4", "a5"}));
        // The list is already full, so nueva enters at the front and a5 is pushed out.
        s.registrarBusquedaReciente(QStringLiteral("nueva"));
        QCOMPARE(guardado(*prefs_, QStringLiteral("busquedas_recientes_articulos_12")),
                 (QStringList{"nueva", "a1", "a2", "a3", "a4"}));
        QCOMPARE(guardado(*prefs_, QStringLiteral("busquedas_recientes_articulos")),
                 QStringList{"sin empresa"});
        // Otra empresa sin nada guardado empieza vacía.
        pruebas::esperar(s.cambiarContextoEmpresa(7));
        QCOMPARE(s.busquedasRecientes.value(), QStringList{});
    }

    void empresaCeroSinSufijoYAplicarReciente() {
        prefs_->escribir(QStringLiteral("busquedas_recientes_articulos"), QStringList{"base"});
        prefs_->escribir(QStringLiteral("busquedas_recientes_articulos_3"), QStringList{"tres"});
        BusquedaArticulosService s;
        pruebas::esperar(s.cambiarContextoEmpresa(3));
        QCOMPARE(s.busquedasRecientes.value(), QStringList{"tres"});
        // Company 0 means no company: it reads the plain key rather than one ending in _0.
        pruebas::esperar(s.cambiarContextoEmpresa(0));
        QCOMPARE(s.busquedasRecientes.value(), QStringList{"base"});
        QStringList aplicadas;
        const auto anotar = [&aplicadas](const QString& t) { aplicadas << t; };
        BusquedaArticulosService::aplicarBusquedaReciente(QStringLiteral("  cable utp "), anotar);
        // Blank text must not reach the callback, so aplicadas ends with only the trimmed entry
        // from the call before.
        BusquedaArticulosService::aplicarBusquedaReciente(QStringLiteral("   "), anotar);
        QCOMPARE(aplicadas, QStringList{"cable utp"});
    }

    // Un megabyte pegado en «Buscar productos», con saltos, tabuladores y NUL: el campo toma
    // a lo más su largo, sin caracteres de control, sin detener la ventana; la búsqueda
    // reciente que deja es corta y de una línea.
    void pegadoGrandeEnElBuscador() {
        BuscadorArticulos b;
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QString pegado;
        pegado.reserve(1 << 20);
        // Each piece is 30 UTF-16 units long, so the loop stops slightly above 1 << 20.
        // QStringLiteral takes its length from the array, which keeps the embedded NUL.
        while (pegado.size() < (1 << 20))
            pegado += QStringLiteral(u"cable utp\tcat6\r\nrollo 305 m\u0000\u0007 ");
        QGuiApplication::clipboard()->setText(pegado);
        b.campo()->setFocus();
        QElapsedTimer reloj;
        reloj.start();
        b.campo()->paste();
        // Un cuadro son 16 ms; el margen es para una máquina cargada.
        QVERIFY2(reloj.elapsed() < 50, qPrintable(QString::number(reloj.elapsed())));
        const QString tomado = b.campo()->text();
        QCOMPARE(tomado.size(), kLargoMaximoUnaLinea);
        QVERIFY(std::none_of(tomado.begin(), tomado.end(),
                             [](QChar c) { return c.category() == QChar::Other_Control; }));
        // Each control character becomes one space and runs are not collapsed: the tab gives one,
        // CR and LF give two, and NUL, BEL and the real space give three.
        QVERIFY(tomado.startsWith(QStringLiteral("cable utp cat6  rollo 305 m   cable")));

        BusquedaArticulosService s;
        s.registrarBusquedaReciente(tomado);
        const QStringList guardadas = guardado(*prefs_, QStringLiteral("busquedas_recientes_articulos"));
        QCOMPARE(guardadas.size(), 1);
        // The saved entry has its own limit of 100, separate from the length the field accepts.
        QVERIFY(guardadas.first().size() <= 100);
        QVERIFY(!guardadas.first().contains(QLatin1Char('\t')));
    }

    // Lo que quedó guardado antes, largo y con saltos, se lee corto y de una línea.
    void guardadasLargasSeLeenCortas() {
        // The first entry is cut to 100 characters, the second is blank once its controls become
        // spaces and is dropped, and the third has its line break turned into a space.
        prefs_->escribir(QStringLiteral("busquedas_recientes_articulos"),
                         QStringList{QString(54704, QLatin1Char('x')), QStringLiteral("\n\t "),
                                     QStringLiteral("taladro\npercutor")});
        BusquedaArticulosService s;
        pruebas::esperar(s.cargarBusquedasRecientes());
        QCOMPARE(s.busquedasRecientes.value(), (QStringList{QString(100, QLatin1Char('x')), "taladro percutor"}));
    }

    void textoDeUnaLinea_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("largo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("controles a espacios") << QStringLiteral(u"a\tb\r\nc\u0000") << 10 << QStringLiteral("a b  c ");
        QTest::newRow("corte") << QStringLiteral("abcdef") << 3 << QStringLiteral("abc");
        // The emoji takes two UTF-16 units, so the text has four. Cutting at 3 would leave half of
        // the pair, so the result stops at 2.
        QTest::newRow("sin partir un par sustituto") << QStringLiteral(u"ab\U0001F600") << 3 << QStringLiteral("ab");
        QTest::newRow("acentos intactos") << QStringLiteral(u"niño ñandú") << 50 << QStringLiteral(u"niño ñandú");
    }
    void textoDeUnaLinea() {
        QFETCH(QString, texto);
        QFETCH(int, largo);
        QFETCH(QString, esperado);
        QCOMPARE(nuvra::textoDeUnaLinea(texto, largo), esperado);
    }

    void falloAlGuardarNoPierdeLaLista() {
        int errores = 0;
        // The handler captures errores by reference, so it must not stay installed after this
        // function returns.
        const auto anterior = ponerManejadorErrorPlataforma([&](const ErrorCapturado&) {
            ++errores;
            return true;
        });
        prefs_->fallarEscrituras = true;
        BusquedaArticulosService s;
        s.registrarBusquedaReciente(QStringLiteral("cable"));
        // Restored before the comparisons, because a failing QCOMPARE returns at once and would
        // skip it.
        ponerManejadorErrorPlataforma(anterior);
        QCOMPARE(s.busquedasRecientes.value(), QStringList{"cable"});
        QCOMPARE(errores, 1);
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in a .cpp.
NUVRA_PRUEBA(PruebaBusquedasRecientes)
#include "prueba_busquedas_recientes.moc"
