/*
 * Runs a diagnostics console service through startup, logging, delayed saving, closing and
 * reopening, and checks both its in-memory list and the JSON text it leaves behind. Each test
 * starts from fresh preferences and an in-memory log store, and most call a helper that creates
 * the service, installs its hooks and waits for the startup notice marking the end of loading.
 * Writes happen later than the logging calls, so tests poll the store or remove the service, which
 * flushes pending entries. Further tests exercise the file-backed store directly with a full disk,
 * a symbolic link and old data in preferences. The rest send exceptions, Qt messages and image
 * failures through the global handlers and check what reaches the console.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/diagnostics/app_console_service.h"
#include "core/diagnostics/bitacora_consola.h"
#include "core/diagnostics/fallo_imagen_remota.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/plataforma/escritura_entera.h"
#include "marco/registro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>
#include <QTest>
#include <QThread>
#include <qcoro/qcorotimer.h>

using namespace nuvra;
using namespace std::chrono_literals;

namespace {

// Must match the service's startup notice character for character: arrancar() takes its arrival as
// the end of loading, so a difference in wording makes nearly all the tests abort there.
const QString mensajeArranque =
    QStringLiteral("Consola de fallos activa | modo: release | solo WARN/ERROR (INFO en debug) | "
                   "persistencia local ON | API: http://127.0.0.1:9");

// Carries a status code next to the text, so the error hooks can tell a 401 from a 500. The type
// name is part of the expected console message in ganchosDeErrores, so renaming it breaks that
// comparison.
class ErrorConEstado : public std::runtime_error, public ConEstadoHttp {
public:
    ErrorConEstado(int estado, const char* texto)
        : std::runtime_error(texto)
        , estado_(estado) {}
    int estadoHttp() const override { return estado_; }

private:
    int estado_;
};

QStringList mensajes(const AppConsoleService& c) {
    QStringList r;
    for (const auto& e : c.entradas.value())
        r << e.msg;
    return r;
}

QList<int> ids(const AppConsoleService& c) {
    QList<int> r;
    for (const auto& e : c.entradas.value())
        r << e.id;
    return r;
}

// Builds one entry in the stored shape, with the short keys the service reads back. It leaves out
// "st", so these entries load without a stack.
Json entradaGuardada(int id, const QString& msg, const char* nivel = "warning") {
    return Json{
        {"id", id}, {"ts", "2026-12-14T18:00:00.000"}, {"lv", nivel}, {"src", "Prueba"}, {"msg", msg}};
}

} // namespace

// Both stores are shared pointers held by the fixture, so they outlive any console built on them;
// that is what lets a test close one console and open another over the same data.
class PruebaAppConsoleService : public QObject {
    Q_OBJECT

    std::shared_ptr<AlmacenPreferenciasMemoria> preferencias_;
    std::shared_ptr<BitacoraConsolaMemoria> bitacora_;

    // Registra la consola como al arrancar el programa y espera a que cargue lo guardado
    // (termina cuando aparece su aviso de arranque).
    AppConsoleService& arrancar() {
        auto& c = Registro::instancia().crear<AppConsoleService>();
        c.instalarHooks();
        // The notice has to be the last entry, not just present: stored entries are placed before
        // it, and so is anything logged while loading was still pending.
        const bool cargo = pruebas::hastaQue([&] {
            const auto l = c.entradas.value();
            return !l.isEmpty() && l.last().msg == mensajeArranque;
        });
        if (!cargo) qFatal("La consola no terminó de cargar");
        return c;
    }

    // Un reinicio del programa: la consola se cierra y se crea otra sobre el mismo almacén.
    AppConsoleService& reiniciar() {
        // The old console goes first, because closing it writes what is still pending. Then the
        // same two store objects are set again, so the new console reads exactly what the old one
        // left.
        Registro::instancia().quitar<AppConsoleService>({}, true);
        AlmacenPreferencias::reemplazar(preferencias_);
        BitacoraConsola::reemplazar(bitacora_);
        return arrancar();
    }

    // Nothing stored gives an empty array, while text that does not parse gives a default Json
    // value, so callers can poll this before the first write has happened.
    Json guardado() const {
        const auto t = bitacora_->leer();
        if (!t) return Json::array();
        return json::parsear(*t).value_or(Json());
    }

    QStringList mensajesGuardados() const {
        QStringList r;
        for (const auto& e : guardado())
            r << json::leerTexto(e, "msg");
        return r;
    }

    // Goes through guardar(), so it adds one to the store's write counter; a test that counts
    // writes after seeding has to allow for it. Call it before the console is created, since the
    // text is read during loading.
    void sembrar(const Json& arreglo) { bitacora_->guardar(json::aTexto(arreglo)); }

private Q_SLOTS:
    // The environment is reset before the in-memory log store is put in place. The sign-out query
    // is static state of the service, so it is cleared here and again in cleanup() to keep one
    // test's answer out of the next.
    void init() {
        preferencias_ = pruebas::reiniciarEntorno();
        bitacora_ = std::make_shared<BitacoraConsolaMemoria>();
        BitacoraConsola::reemplazar(bitacora_);
        AppConsoleService::ponerConsultaCierreSesion({});
    }
    void cleanup() {
        Registro::instancia().limpiar();
        AppConsoleService::ponerConsultaCierreSesion({});
    }

    void registrarNormalizaYDescartaInfo() {
        auto& c = arrancar();
        // The startup notice takes id 1, so entries logged by a test on an empty store begin at 2.
        QCOMPARE(ids(c), QList<int>{1});
        QCOMPARE(c.entradas.value()[0].src, QStringLiteral("Sistema"));

        c.registrarInfo(QStringLiteral("solo en desarrollo"), QStringLiteral("Navegacion"));
        // Message and source are both trimmed. A source that is blank after trimming becomes
        // "App", and a stack made of whitespace alone, as in the last call below, becomes no stack
        // rather than an empty string.
        c.registrarWarning(QStringLiteral("  sin fuente  "), QStringLiteral("   "));
        c.registrarError(QStringLiteral("falló"), QStringLiteral(" HTTP << "), QStringLiteral("  at f()\n"));
        c.registrarError(QStringLiteral("sin pila"), QStringLiteral("X"), QStringLiteral(" \n "));

        const auto l = c.entradas.value();
        QCOMPARE(l.size(), 4);
        // La información no gasta id.
        QCOMPARE(ids(c), (QList<int>{1, 2, 3, 4}));
        QCOMPARE(l[1].level, AppConsoleLevel::warning);
        QCOMPARE(l[1].src, QStringLiteral("App"));
        QCOMPARE(l[1].msg, QStringLiteral("sin fuente"));
        QCOMPARE(l[2].level, AppConsoleLevel::error);
        QCOMPARE(l[2].src, QStringLiteral("HTTP <<"));
        QCOMPARE(l[2].st, std::optional<QString>(QStringLiteral("at f()")));
        QCOMPARE(l[3].st, std::nullopt);
    }

    // The startup notice plus 600 warnings make 601 entries, one over the limit, so the oldest is
    // dropped. The loop uses the service's constant but the checks use the literal 600, so
    // changing the limit means updating both.
    void tope600EnMemoriaYGuardadoUnaSolaEscritura() {
        auto& c = arrancar();
        for (int i = 1; i <= AppConsoleService::maximoEntradas; ++i) {
            c.registrarWarning(QStringLiteral("w%1").arg(i), QStringLiteral("Prueba"));
        }
        const auto l = c.entradas.value();
        QCOMPARE(l.size(), 600);
        // El aviso de arranque era el más viejo: el 601.º lo sacó.
        QCOMPARE(l.first().msg, QStringLiteral("w1"));
        QCOMPARE(l.last().msg, QStringLiteral("w600"));
        // The loop never returns to the event loop, so the delayed save has not run yet. All 601
        // additions must then end in a single write.
        QCOMPARE(bitacora_->escrituras, 0);

        QTRY_COMPARE_WITH_TIMEOUT(bitacora_->escrituras, 1, 2000);
        const Json g = guardado();
        QCOMPARE(int(g.size()), 600);
        // The dropped notice had id 1, so w1 holds id 2 and w600 holds 601: trimming the list does
        // not renumber what stays.
        QCOMPARE(json::leerEntero(g.front(), "id"), 2);
        QCOMPARE(json::leerEntero(g.back(), "id"), 601);
    }

    void idsSiguenDespuesDeReiniciar() {
        sembrar(
            Json::array({entradaGuardada(5, QStringLiteral("a")), entradaGuardada(9, QStringLiteral("b"))}));
        auto& c = arrancar();
        // Numbering continues after the stored 9, so the notice gets 10. The gap between 5 and 9
        // is kept as it was.
        QCOMPARE(ids(c), (QList<int>{5, 9, 10}));
        QCOMPARE(mensajes(c), (QStringList{"a", "b", mensajeArranque}));

        c.registrarError(QStringLiteral("c"), QStringLiteral("Prueba"));
        // Waits for the stored copy to hold a, b, the notice and c before restarting, so the
        // reload works on a completed save.
        QTRY_COMPARE(mensajesGuardados().size(), 4);
        auto& d = reiniciar();
        // The entry "c" took 11 in the first run, and the second startup notice takes 12. Index 3
        // below is that "c", which shows that its error level survives the round trip.
        QCOMPARE(ids(d), (QList<int>{5, 9, 10, 11, 12}));
        QCOMPARE(d.entradas.value()[3].level, AppConsoleLevel::error);
    }

    // Lo que se anota antes de que termine la carga ya sigue la numeración guardada: no
    // choca con ninguna entrada guardada, se une a la lista y sobrevive al reinicio.
    void avisoAntesDeCargarSobreviveAlReinicio() {
        sembrar(Json::array({entradaGuardada(1, QStringLiteral("viejo 1")),
                             entradaGuardada(2, QStringLiteral("viejo 2")),
                             entradaGuardada(3, QStringLiteral("viejo 3"))}));
        // Created by hand instead of through arrancar(), because the point is to log both before
        // the hooks exist and while loading is still pending.
        auto& c = Registro::instancia().crear<AppConsoleService>();
        c.registrarWarning(QStringLiteral("antes de los ganchos"), QStringLiteral("Prueba"));
        c.instalarHooks();
        c.registrarWarning(QStringLiteral("temprano"), QStringLiteral("Prueba"));
        // Three entries are stored, so the early ones take 4 and 5 although the stored ones are
        // not in the list yet. The single write counted below is the one made by sembrar().
        QCOMPARE(ids(c), (QList<int>{4, 5}));
        // Hasta cargar no se escribe nada: lo guardado sigue intacto.
        QCOMPARE(bitacora_->escrituras, 1);
        // Three stored entries, two early ones and the notice make six. Loading puts the stored
        // ones in front, so the list stays in id order.
        QTRY_COMPARE(mensajes(c).size(), 6);
        const QStringList antesDeReiniciar = mensajes(c);
        QCOMPARE(antesDeReiniciar, (QStringList{"viejo 1", "viejo 2", "viejo 3", "antes de los ganchos",
                                                "temprano", mensajeArranque}));

        QTRY_COMPARE(mensajesGuardados().size(), 6);
        auto& d = reiniciar();
        // The restart adds its own notice as a seventh entry, so the first six are compared with
        // the earlier list. The set comparison further down would shrink if two entries shared an
        // id.
        QCOMPARE(mensajes(d).mid(0, 6), antesDeReiniciar);
        QCOMPARE(ids(d), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
        const auto lista = ids(d);
        QCOMPARE(QSet<int>(lista.begin(), lista.end()).size(), lista.size());
    }

    // One bad element must not cost the rest of the list. The "debug" entry, the number and the
    // bare string are dropped. The object with a non-numeric id is kept with id 0 and, lacking a
    // source, gets "App". A null "st" counts as no stack. The next id follows the highest one
    // read, 2, so the notice gets 3.
    void cargaToleraElementosRaros() {
        Json raro = Json::array();
        raro.push_back(entradaGuardada(1, QStringLiteral("depuración"), "debug"));
        raro.push_back(Json{{"id", "abc"}, {"lv", "warning"}, {"msg", "sin id"}});
        raro.push_back(7);
        raro.push_back("texto");
        raro.push_back(Json{{"id", 2},
                            {"ts", "2026-12-15T09:30:15.250"},
                            {"lv", "error"},
                            {"src", "HTTP"},
                            {"msg", "m"},
                            {"st", nullptr}});
        sembrar(raro);
        auto& c = arrancar();
        const auto l = c.entradas.value();
        QCOMPARE(mensajes(c), (QStringList{"sin id", "m", mensajeArranque}));
        QCOMPARE(l[0].id, 0);
        QCOMPARE(l[0].src, QStringLiteral("App"));
        QCOMPARE(l[1].id, 2);
        QCOMPARE(l[1].ts, QDateTime(QDate(2026, 12, 15), QTime(9, 30, 15, 250)));
        QCOMPARE(l[1].st, std::nullopt);
        QCOMPARE(l[2].id, 3);
    }

    void guardadoIlegibleSeIgnoraYSeSobrescribe_data() {
        QTest::addColumn<QString>("texto");
        QTest::newRow("vacío") << "  ";
        QTest::newRow("no es json") << "[{roto";
        // Valid JSON, but not an array: the entry inside it must not be picked up, so numbering
        // starts at 1 as if nothing were stored.
        QTest::newRow("objeto") << R"({"id":1,"lv":"warning","msg":"x"})";
    }
    void guardadoIlegibleSeIgnoraYSeSobrescribe() {
        QFETCH(QString, texto);
        // Set directly on the store rather than through sembrar(), because these texts are not
        // arrays that can be built and serialized.
        bitacora_->texto = texto;
        auto& c = arrancar();
        QCOMPARE(ids(c), QList<int>{1});
        QTRY_COMPARE(mensajesGuardados(), QStringList{mensajeArranque});
    }

    // El registro vive en su propio archivo: uno que quedó en las preferencias se muda una vez
    // y se quita de ellas; guardar llega al disco y vaciarlo borra el archivo.
    void bitacoraEnArchivoPropioYMudanzaDesdePreferencias() {
        const QString ruta = pruebas::carpetaArchivos() + QStringLiteral("/consola.json");
        const QString antiguo = json::aTexto(Json::array({entradaGuardada(4, QStringLiteral("viejo"))}));
        preferencias_->ponerTexto(AppConsoleService::clavePersistencia, antiguo);
        // An unrelated key, there to show that the move takes just the log's key out of the
        // preferences.
        preferencias_->ponerTexto(QStringLiteral("app.otra"), QStringLiteral("se queda"));
        {
            BitacoraConsolaArchivo b(ruta);
            QCOMPARE(b.leer(), antiguo);
            QVERIFY(!preferencias_->contiene(AppConsoleService::clavePersistencia));
            QCOMPARE(preferencias_->texto(QStringLiteral("app.otra")), QStringLiteral("se queda"));
        }
        // Checked once the object is gone, without calling esperar(), so the moved text has to be
        // on disk by the end of its life.
        QVERIFY(QFile::exists(ruta));
        {
            // Ya mudado: lo lee del archivo.
            BitacoraConsolaArchivo b(ruta);
            QCOMPARE(b.leer(), antiguo);
            b.guardar(QStringLiteral("[1]"));
            // The object answers with the newest text straight away, even if the write is still
            // under way. After esperar(), a second object on the same path must read the same text
            // from disk.
            QCOMPARE(b.leer(), QStringLiteral("[1]"));
            b.esperar();
            QCOMPARE(BitacoraConsolaArchivo(ruta).leer(), QStringLiteral("[1]"));
            // A null string means "clear": reading gives nothing at once, and the file itself is
            // gone after the block ends.
            b.guardar(QString());
            QVERIFY(!b.leer());
        }
        QVERIFY(!QFile::exists(ruta));
        QVERIFY(!BitacoraConsolaArchivo(ruta).leer());
    }

    // Con el disco casi lleno el registro anterior queda entero (antes quedaba en 0 bytes) y
    // quien guarda o espera se entera.
    void bitacoraConDiscoLlenoConservaLoAnterior_data() {
        QTest::addColumn<qint64>("libres");
        QTest::newRow("nada libre") << qint64(0);
        QTest::newRow("un byte") << qint64(1);
        QTest::newRow("una página") << qint64(4096);
        // The text to be saved holds 30000 filler characters plus its JSON wrapping, so even this
        // largest allowance is too small and the save fails in each row.
        QTest::newRow("casi todo") << qint64(29999);
    }
    void bitacoraConDiscoLlenoConservaLoAnterior() {
        QFETCH(qint64, libres);
        const QString ruta = pruebas::carpetaArchivos() + QStringLiteral("/consola.json");
        const QString anterior = json::aTexto(Json::array({entradaGuardada(1, QStringLiteral("anterior"))}));
        BitacoraConsolaArchivo b(ruta);
        b.guardar(anterior);
        b.esperar();
        const QString largo = json::aTexto(Json::array({entradaGuardada(2, QString(30000, QLatin1Char('z')))}));
        {
            // The space limit lasts as long as this object, so the saves after the block run
            // without it.
            EspacioDiscoDePrueba disco(libres);
            b.guardar(largo);
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, b.esperar());
            // Reads through a separate object, because b would answer from memory. The file must
            // still hold the complete earlier log.
            QCOMPARE(BitacoraConsolaArchivo(ruta).leer(), anterior);
            // Lo último sigue en memoria; sin esperar, un guardado posterior avisa del que falló.
            QCOMPARE(b.leer(), largo);
            // A write fails after guardar() has returned, so its error surfaces in a later call.
            // Saving is repeated until one call throws, as there is no fixed moment when the
            // failure becomes visible.
            QVERIFY(pruebas::hastaQue([&] {
                try {
                    b.guardar(largo);
                    return false;
                } catch (const std::runtime_error&) {
                    return true;
                }
            }));
            QCOMPARE(BitacoraConsolaArchivo(ruta).leer(), anterior);
            // The last round may have left another failure pending. It is collected here and
            // ignored, whether or not it comes, so that it does not surface in the saves that
            // follow with space available.
            try {
                b.esperar();
            } catch (const std::runtime_error&) {
            }
        }
        b.guardar(largo);
        b.esperar();
        QCOMPARE(BitacoraConsolaArchivo(ruta).leer(), largo);
    }

    // consola.json cambiado por un enlace al archivo de otro: no se lee a través de él, el
    // guardado falla con su causa y el archivo ajeno queda igual.
    void bitacoraNoEscribeAtravesDeUnEnlace() {
        const QString carpeta = pruebas::carpetaArchivos();
        const QString ajeno = carpeta + QStringLiteral("/de-otro/notas.json");
        QDir().mkpath(QFileInfo(ajeno).absolutePath());
        {
            QFile f(ajeno);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(R"(["de otro"])");
        }
        const QString ruta = carpeta + QStringLiteral("/consola.json");
        NUVRA_ENLAZAR_O_SALTAR(ajeno, ruta);
        BitacoraConsolaArchivo b(ruta);
        // The linked file has content, so an empty result shows that the link was not followed for
        // reading.
        QCOMPARE(b.leer(), std::nullopt);
        b.guardar(json::aTexto(Json::array({entradaGuardada(1, QStringLiteral("nueva"))})));
        // Caught by hand rather than with the exception macro, because the message text is
        // compared too: it has to name the file and the cause.
        try {
            b.esperar();
            QFAIL("el guardado debía fallar");
        } catch (const std::runtime_error& e) {
            QCOMPARE(
                QString::fromUtf8(e.what()),
                QStringLiteral(u"No se pudo guardar el registro de la consola: el archivo consola.json es un "
                               u"enlace simbólico"));
        }
        QFile f(ajeno);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray(R"(["de otro"])"));
        // The path must still be a link: replacing it with a regular file would leave the target
        // unchanged as well, but it is not the expected outcome.
        QVERIFY(QFileInfo(ruta).isSymLink());
    }

    // La consola con su archivo: lo anotado queda en él, no en las preferencias.
    void consolaGuardaEnSuArchivo() {
        const QString ruta = pruebas::carpetaArchivos() + QStringLiteral("/consola.json");
        // Has to be set before arrancar(), so that the console loads from and saves to this file.
        BitacoraConsola::reemplazar(std::make_shared<BitacoraConsolaArchivo>(ruta));
        auto& c = arrancar();
        c.registrarError(QStringLiteral("sin red"), QStringLiteral("Prueba"));
        // Closing writes the pending entry at once, so the file can be read directly afterwards
        // without polling.
        Registro::instancia().quitar<AppConsoleService>({}, true);
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        const QString guardado = QString::fromUtf8(archivo.readAll());
        QVERIFY(guardado.contains(u"sin red"));
        QVERIFY(preferencias_->claves().isEmpty());
        BitacoraConsola::reemplazar(bitacora_);
    }

    void entradaAJsonYDeVuelta() {
        AppConsoleEntry e;
        e.id = 42;
        e.ts = QDateTime(QDate(2026, 12, 15), QTime(10, 0, 0, 123));
        e.level = AppConsoleLevel::error;
        e.src = QStringLiteral("Impresión");
        e.msg = QStringLiteral("sin papel");
        e.st = QStringLiteral("a\nb");
        const Json j = e.toJson();
        // Compares the exact text, which fixes the key order, the milliseconds in the timestamp
        // and the escaped line break inside the stack.
        QCOMPARE(json::aTexto(j), QStringLiteral(R"({"id":42,"ts":"2026-12-15T10:00:00.123","lv":"error",)"
                                                 R"("src":"Impresión","msg":"sin papel","st":"a\nb"})"));
        QCOMPARE(AppConsoleEntry::fromJson(j), e);

        e.st.reset();
        e.level = AppConsoleLevel::warning;
        // An entry without a stack omits the key altogether instead of writing null, though
        // loading accepts both forms.
        QVERIFY(!json::tiene(e.toJson(), "st"));
        QCOMPARE(AppConsoleEntry::fromJson(e.toJson()), e);
    }

    void exportarComoTexto() {
        pruebas::instalarRelojFalso(QDateTime(QDate(2026, 12, 15), QTime(9, 5, 7)));
        // Created without installing hooks, so no startup notice appears and the empty-list text
        // can be checked. The fake clock is set first because entries take their time from it.
        auto& c = Registro::instancia().crear<AppConsoleService>();
        QCOMPARE(c.exportarTodoComoTexto(), QStringLiteral("Sin registros en consola."));

        // The stack is trimmed as a whole, its blank line is dropped and trailing spaces are cut,
        // then each line is indented by four spaces. The second line keeps its own two, which
        // gives six in the export.
        c.registrarError(QStringLiteral("falló la venta"), QStringLiteral("Ventas"),
                         QStringLiteral("at guardar()  \n   \n  at enviar()\n"));
        c.registrarWarning(QStringLiteral("lento"), QStringLiteral("HTTP >>"));
        QCOMPARE(c.exportarTodoComoTexto(), QStringLiteral("[09:05:07] [ERROR] [Ventas] falló la venta\n"
                                                           "    at guardar()\n"
                                                           "      at enviar()\n"
                                                           "[09:05:07] [WARN] [HTTP >>] lento"));
        // Level and stack are left at their defaults, so this also shows that a new entry starts
        // as information. The output carries the time without the date.
        AppConsoleEntry info;
        info.ts = QDateTime(QDate(2026, 1, 2), QTime(23, 59, 1));
        info.src = QStringLiteral("Navegacion");
        info.msg = QStringLiteral("Ruta");
        QCOMPARE(AppConsoleService::formatearEntrada(info),
                 QStringLiteral("[23:59:01] [INFO] [Navegacion] Ruta"));
    }

    void limpiarDejaSoloSuAviso() {
        auto& c = arrancar();
        c.registrarError(QStringLiteral("uno"), QStringLiteral("Prueba"));
        QTRY_COMPARE(mensajesGuardados().size(), 2);

        c.limpiarConsola();
        QCOMPARE(mensajes(c), QStringList{"Consola limpiada por el usuario"});
        QCOMPARE(c.entradas.value()[0].src, QStringLiteral("Consola"));
        // The startup notice had 1 and "uno" had 2, so the clearing notice gets 3: emptying the
        // list does not restart the numbering.
        QCOMPARE(c.entradas.value()[0].id, 3);
        // The store is emptied immediately, while the notice itself arrives with the later delayed
        // write.
        QVERIFY(!bitacora_->leer());
        QTRY_COMPARE(mensajesGuardados(), QStringList{"Consola limpiada por el usuario"});
    }

    void escrituraFallidaSeIgnoraYCerrarGuardaLoPendiente() {
        auto& c = arrancar();
        bitacora_->fallarEscrituras = true;
        c.registrarWarning(QStringLiteral("no se guarda"), QStringLiteral("Prueba"));
        // Waits past the save delay so that the failing write is really attempted. The entry must
        // stay in memory and no error may reach the caller.
        QTest::qWait(AppConsoleService::esperaPersistirMs + 100);
        QCOMPARE(mensajes(c).last(), QStringLiteral("no se guarda"));

        bitacora_->fallarEscrituras = false;
        c.registrarWarning(QStringLiteral("justo antes de cerrar"), QStringLiteral("Prueba"));
        // Removed right after logging, before the delay can elapse, so the entry can only be in
        // the store if closing writes it.
        Registro::instancia().quitar<AppConsoleService>({}, true);
        QCOMPARE(mensajesGuardados().last(), QStringLiteral("justo antes de cerrar"));
    }

    // A 401 or a sign-out in progress keeps the error from the previous handler, and on the
    // platform path the hook then reports it as handled. Otherwise the previous handler decides,
    // or the result is false if there is none. The interface path returns nothing, so "atendido"
    // is not checked in its rows.
    void ganchosDeErrores_data() {
        QTest::addColumn<bool>("deInterfaz");
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("cerrandoSesion");
        QTest::addColumn<bool>("hayPrevio");
        QTest::addColumn<bool>("llegaAlPrevio");
        QTest::addColumn<bool>("atendido");
        QTest::newRow("interfaz") << true << 500 << false << true << true << false;
        QTest::newRow("interfaz 401") << true << 401 << false << true << false << false;
        QTest::newRow("interfaz en cierre de sesión") << true << 500 << true << true << false << false;
        QTest::newRow("plataforma") << false << 500 << false << true << true << false;
        QTest::newRow("plataforma 401") << false << 401 << false << true << false << true;
        QTest::newRow("plataforma en cierre de sesión") << false << 0 << true << true << false << true;
        QTest::newRow("plataforma sin previo") << false << 500 << false << false << false << false;
    }
    void ganchosDeErrores() {
        QFETCH(bool, deInterfaz);
        QFETCH(int, estado);
        QFETCH(bool, cerrandoSesion);
        QFETCH(bool, hayPrevio);
        QFETCH(bool, llegaAlPrevio);
        QFETCH(bool, atendido);

        int previos = 0;
        // Installed before arrancar(), because the console's hooks pass errors on to the handlers
        // they find in place when they are installed.
        if (hayPrevio) {
            ponerManejadorErrorUi([&](const ErrorCapturado&) { ++previos; });
            // El previo contesta "no atendido": un true del gancho viene de la consola.
            ponerManejadorErrorPlataforma([&](const ErrorCapturado&) { return ++previos, false; });
        }
        AppConsoleService::ponerConsultaCierreSesion([cerrandoSesion] { return cerrandoSesion; });
        auto& c = arrancar();

        const auto error = std::make_exception_ptr(ErrorConEstado(estado, "petición rechazada"));
        bool resultado = false;
        if (deInterfaz) {
            reportarExcepcionUi(error, QStringLiteral("evento 12 en QWidget"));
        } else {
            resultado = reportarExcepcionPlataforma(error, QStringLiteral("evento 12 en QWidget"));
        }
        QCOMPARE(previos, llegaAlPrevio ? 1 : 0);
        if (!deInterfaz) QCOMPARE(resultado, atendido);

        // Checked in all rows: an error held back from the previous handler is still recorded in
        // the console. The context string given when reporting ends up as the entry's stack.
        const auto e = c.entradas.value().last();
        QCOMPARE(e.level, AppConsoleLevel::error);
        QCOMPARE(e.msg, QStringLiteral("Error crudo: ErrorConEstado: petición rechazada"));
        QCOMPARE(e.src, deInterfaz ? AppConsoleService::fuenteQt : QStringLiteral("PlatformError"));
        QCOMPARE(e.st, std::optional<QString>(QStringLiteral("evento 12 en QWidget")));
    }

    void corrutinaLanzadaLlegaALaConsolaYCerrarDevuelveLosGanchos() {
        int previos = 0;
        ponerManejadorErrorPlataforma([&](const ErrorCapturado&) { return ++previos, true; });
        auto& c = arrancar();
        // The closure is a temporary that is destroyed while the coroutine is still sleeping. It
        // captures nothing, so resuming is fine; a capture added here would be read after its
        // lifetime.
        lanzar(
            []() -> QCoro::Task<> {
                co_await QCoro::sleepFor(1ms);
                throw std::runtime_error("se rompió");
            }(),
            QStringLiteral("restaurarPreferencias"));
        QTRY_COMPARE(mensajes(c).last(), QStringLiteral("Error crudo: runtime_error: se rompió"));
        QCOMPARE(c.entradas.value().last().st,
                 std::optional<QString>(QStringLiteral("restaurarPreferencias")));
        QCOMPARE(previos, 1);

        Registro::instancia().quitar<AppConsoleService>({}, true);
        // With the console removed, the report goes straight to the earlier handler: it returns
        // its own true and the count goes from 1 to 2.
        QVERIFY(reportarExcepcionPlataforma(std::make_exception_ptr(std::runtime_error("x"))));
        QCOMPARE(previos, 2);
    }

    void mensajesDeQt() {
        auto& c = arrancar();
        // Counts what is already listed, so the slice taken later holds just the entries produced
        // by these messages.
        const int antes = c.entradas.value().size();
        // Besides keeping the expected text out of the test log, this makes the test fail if the
        // message is never emitted, so it has to come before the call.
        QTest::ignoreMessage(QtWarningMsg, "aviso de qt");
        qWarning("aviso de qt");
        QTest::ignoreMessage(QtCriticalMsg, "algo grave");
        qCritical("algo grave");
        QTest::ignoreMessage(QtDebugMsg, "solo depuración");
        qDebug("solo depuración");
        QTest::ignoreMessage(QtInfoMsg, "informativo");
        qInfo("informativo");
        // A named category is put in front of the message, while messages from the default
        // category are recorded unchanged. Debug and info messages add nothing, which leaves three
        // entries out of five.
        const QLoggingCategory categoria("nuvra.prueba");
        QTest::ignoreMessage(QtWarningMsg, "con categoría");
        qCWarning(categoria, "con categoría");

        const auto l = c.entradas.value().mid(antes);
        QCOMPARE(l.size(), 3);
        QCOMPARE(l[0].level, AppConsoleLevel::warning);
        QCOMPARE(l[0].msg, QStringLiteral("aviso de qt"));
        QCOMPARE(l[0].src, QStringLiteral("Qt"));
        QCOMPARE(l[1].level, AppConsoleLevel::error);
        QCOMPARE(l[1].msg, QStringLiteral("algo grave"));
        QCOMPARE(l[2].msg, QStringLiteral("nuvra.prueba: con categoría"));

        // Desde otro hilo llega igual, en el hilo de la consola.
        QTest::ignoreMessage(QtWarningMsg, "desde un hilo");
        std::unique_ptr<QThread> hilo(QThread::create([] { qWarning("desde un hilo"); }));
        hilo->start();
        // Waiting blocks this thread's event loop, so an entry handed over from the other thread
        // appears once the polling below processes events.
        hilo->wait();
        QTRY_COMPARE(mensajes(c).last(), QStringLiteral("desde un hilo"));
    }

    void mensajeDeQtAlAnotarNoSeAnota() {
        auto& c = arrancar();
        // Un observador que avisa algo cada vez que cambia la lista. Su aviso nace dentro
        // del manejador de mensajes: sale por la salida de error, pero no a la consola.
        auto vigia = c.entradas.onValueChanged([] { qWarning("eco del observador"); });
        QTest::ignoreMessage(QtWarningMsg, "origen");
        // Recording this message changes the list, which runs the observer, which warns again from
        // inside the handler. If that second warning were recorded it would change the list again,
        // and so on without end.
        qWarning("origen");
        QCOMPARE(mensajes(c).last(), QStringLiteral("origen"));
        QVERIFY(!mensajes(c).contains(QStringLiteral("eco del observador")));
    }

    void imagenFallidaSeReportaUnaVez() {
        auto& c = arrancar();
        const QString url = QStringLiteral("https://img.ejemplo.mx/flota/7.jpg");
        const auto error = std::make_exception_ptr(std::runtime_error("HTTP 404"));
        const char* lineaDepuracion = "Flota https://img.ejemplo.mx/flota/7.jpg: runtime_error: HTTP 404";
        QTest::ignoreMessage(QtDebugMsg, lineaDepuracion);
        // Registered twice because each call covers one message: the debug line is printed for
        // both failures, although the console records the first one alone.
        QTest::ignoreMessage(QtDebugMsg, lineaDepuracion);
        registrarFalloImagenRemota(error, QStringLiteral("Flota"), url);
        registrarFalloImagenRemota(error, QStringLiteral("Flota"), url);

        const auto l = c.entradas.value();
        // The startup notice plus one warning. The second report has the same error, source and
        // URL, and adds no entry.
        QCOMPARE(l.size(), 2);
        QCOMPARE(l.last().level, AppConsoleLevel::warning);
        QCOMPARE(l.last().src, QStringLiteral("Imagen"));
        QCOMPARE(l.last().msg, QStringLiteral("Flota no cargó | url: https://img.ejemplo.mx/flota/7.jpg | "
                                              "error crudo: runtime_error: HTTP 404"));
    }
};

NUVRA_PRUEBA(PruebaAppConsoleService)
#include "prueba_app_console_service.moc"
