/*
 * Qt Test suite that runs the savings and debts controllers, their history controllers and their
 * screens against a fake HTTP backend. Each test queues canned answers, registers a controller in
 * the shared registry, waits for its first load, then acts through the controller or through
 * simulated clicks, keys and drags. Results are read back from three places: the controller's
 * observable state, the widgets found by object name, and the requests the backend recorded.
 * Dialogs are mostly replaced by coroutine stubs set in the controller's "dialogos", while a few
 * tests drive the real ones. Answers have to be queued before the controller is created, because
 * creating it already starts a request.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/dialogo_guardado_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/dialogo_kit.h"
#include "core/ui/ventana_prueba.h"
#include "marco/lanzar.h"
#include "modulos/ahorros/ahorros_controller.h"
#include "modulos/ahorros/ahorros_pantalla.h"
#include "modulos/ahorros/historial/ahorros_historial_controller.h"
#include "modulos/ahorros/historial/ahorros_historial_vista.h"
#include "modulos/deudas/deudas_controller.h"
#include "modulos/deudas/deudas_pantalla.h"
#include "modulos/deudas/dialogos/dialogo_abonar_deuda.h"
#include "modulos/deudas/historial/deudas_historial_controller.h"
#include "modulos/whatsapp/lib/services/autorizacion_pin_whatsapp.h"
#include "services/api_ahorros_service.h"
#include "services/api_cuentas_cxp_service.h"
#include "services/api_proveedor_service.h"
#include "services/capacidades_service.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace Qt::StringLiterals;

namespace {

// Goes through the JSON parser instead of filling fields, so the permissions are read by the same
// code that reads a server answer.
AppCapacidades capacidadesListas(const QStringList& codigos) {
    Json permisos = Json::array();
    for (const QString& c : codigos)
        permisos.push_back(c.toStdString());
    return AppCapacidades::desdeJson(Json{{"rol", "VENDEDOR"}, {"permisos", permisos}});
}

// The notes come before the owner, so a test that needs only an owner has to pass "" for the
// notes. The search tests depend on telling the two apart.
Json cuentaJson(qint64 id, const char* nombre, double saldo, const char* notas = "", const char* dueno = "") {
    return Json{{"idAhorro", id}, {"nombre", nombre}, {"saldo", saldo}, {"notas", notas}, {"nombreDueno", dueno}};
}

// The server total is fixed at 0 whatever the accounts hold. A screen that shows another figure
// must have added up the balances itself, which pantallaDeAhorrosConBusqueda relies on.
Json resumenAhorroJson(Json cuentas) {
    return Json{{"cuentas", std::move(cuentas)}, {"totalAhorrado", 0}};
}

// Leaves out the due status and due date. A test that needs an overdue holder adds
// "estadoVencimiento" to the returned JSON or sets the field after parsing.
Json titularJson(const char* tipo, qint64 id, const char* nombre, double saldo, const char* telefono = "") {
    return Json{{"tipo", tipo}, {"idTitular", id}, {"nombre", nombre}, {"telefono", telefono}, {"saldo", saldo}};
}

// The totals are constants (1000 + 250 = 1250) and do not follow the holders passed in, so a test
// can tell a server total from a sum of the rows.
Json resumenCxpJson(Json titulares, std::optional<double> porCobrar = {}) {
    Json j{{"titulares", std::move(titulares)},
           {"totalProveedores", 1000},
           {"totalAcreedores", 250},
           {"totalPagar", 1250},
           {"vencidas", 0}};
    // The key is left out, not sent as 0, when there is no value: a missing amount hides the
    // receivable row on the debts screen, which pieDeDeudas checks.
    if (porCobrar) j["totalPorCobrar"] = *porCobrar;
    return j;
}

// The account is always 12, "Vacaciones"; only date, amount and type vary. The amounts double as
// markers that tell which answer ended up in the list.
Json eventoAhorroJson(const char* creadoEn, double monto, const char* tipo = "DEPOSITO") {
    Json e{{"idAhorro", 12}, {"nombreAhorro", "Vacaciones"}, {"tipo", tipo}, {"monto", monto}};
    // An empty string means an event without a date, so the key must be absent and not hold "".
    if (*creadoEn) e["creadoEn"] = creadoEn;
    return e;
}

// "hayMas" and the cursor are independent on purpose: a page can claim there is more and still
// carry no cursor, a case respuestasViejasNoSeAplican covers.
Json paginaJson(Json eventos, bool hayMas, std::optional<qint64> cursor) {
    Json j{{"eventos", std::move(eventos)}, {"hayMas", hayMas}};
    if (cursor) j["siguienteAntesDe"] = *cursor;
    return j;
}

// Keeps the parameters in the order the request holds them, so comparing against a list also
// checks their order, not just their values.
QStringList clavesConsulta(const PeticionRecibida& p) {
    QStringList r;
    for (const auto& [clave, valor] : p.consulta)
        r << clave + QLatin1Char('=') + valor;
    return r;
}

// Wraps a ready value in a task so that a dialog stub can answer without showing anything. The
// value is taken by copy and lives in the coroutine frame, so the caller's variable may change or
// go away afterwards.
template <class T> QCoro::Task<std::optional<T>> respuestaLista(std::optional<T> valor) {
    co_return valor;
}

// Un PIN que no pregunta: anota lo pedido y contesta lo que diga la prueba.
class PinFalsoListaDeudas : public ServicioAutorizacionPin {
public:
    // Starts at "no", so a test that forgets to set it cannot delete anything by accident.
    bool respuesta = false;
    QStringList parametros;
    QString explicacion;
    QString titulo;
    int veces = 0;
    // Counts the call before answering, so "veces" tells whether the PIN was asked for at all,
    // even when the answer is no. There is no suspension point: the answer is ready as soon as the
    // call is made.
    QCoro::Task<bool> solicitar(QWidget*, QStringList p, QString texto, QString t) override {
        ++veces;
        parametros = p;
        explicacion = texto;
        titulo = t;
        co_return respuesta;
    }
};

// Simulates a swipe with the left button held. Events go straight to the viewport and are handled
// before sendEvent returns, so the whole gesture is over when this function returns, though work
// it started may still be running.
void arrastrarFila(QWidget* viewport, QPoint desde, QPoint hasta) {
    QMouseEvent press(QEvent::MouseButtonPress, desde, viewport->mapToGlobal(desde), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    // The path is cut into five moves so that the view sees a gradual drag and not one jump. From
    // +200 to -400 around the centre it is 600 pixels, so each move advances 120.
    for (int i = 1; i <= 5; ++i) {
        const QPoint p = desde + (hasta - desde) * i / 5;
        // In a move event no button changes, so the button is NoButton, while the held state
        // carries LeftButton. Without the held state the moves would look like plain hovering.
        QMouseEvent move(QEvent::MouseMove, p, viewport->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    // The reverse of the moves: the left button is what changed, and none is held any more.
    QMouseEvent release(QEvent::MouseButtonRelease, hasta, viewport->mapToGlobal(hasta), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}

} // namespace

// Las listas de ahorros y deudas y sus historiales contra el servidor falso: lo que piden,
// lo que filtran, los textos de día y monto, los guardias de una acción a la vez y lo que ve
// un usuario sin permiso de cambios.
class PruebaListasAhorroDeuda : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;

    // Queues the summary, then creates the controller, which loads on its own, and returns once
    // the summary has arrived. Callers can therefore read resumen.value() directly.
    AhorrosController& listaAhorros(const Json& resumen) {
        backend_->responder("GET", "/ahorros", 200, resumen);
        auto& c = Registro::instancia().poner(std::make_unique<AhorrosController>());
        // QVERIFY expands to a bare return on failure, which does not compile in a function that
        // returns a reference, so it runs inside a lambda. A timeout is recorded as a failure and
        // this function still goes on to its own return.
        [&] { QVERIFY(hastaQue([&] { return c.resumen.value().has_value(); })); }();
        return c;
    }
    // Same sequence as listaAhorros, on the debts summary route. Calling it again in a test would
    // register another controller, so each test calls it once and keeps the reference.
    DeudasController& listaDeudas(const Json& resumen) {
        backend_->responder("GET", "/cuentas-cxp/resumen", 200, resumen);
        auto& c = Registro::instancia().poner(std::make_unique<DeudasController>());
        [&] { QVERIFY(hastaQue([&] { return c.resumen.value().has_value(); })); }();
        return c;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the requests or widgets of the previous one. The backend comes first, then the services, and
    // the controllers are left to each test.
    void init() {
        montarBackend();
        auto& r = Registro::instancia();
        r.crear<ApiAhorrosService>();
        r.crear<ApiCuentasCxpService>();
        r.crear<ApiProveedorService>();
        ventana_ = abrirVentanaPrueba(1100, 800);
    }
    // Runs after failed tests too. The window is destroyed first, taking its screens with it,
    // before the backend they depend on is torn down. Replacing the clock with null keeps a fake
    // time from leaking into the next test.
    void cleanup() {
        ventana_.reset();
        AppBanner::cerrarActual();
        desmontarBackend();
        Reloj::reemplazar(nullptr);
    }

    // --- Textos y reglas puras ---

    void busquedaDeAhorros_data() {
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QStringList>("esperados");
        // Blanks trim down to an empty query, which matches everything, including the account
        // whose balance is 0.
        QTest::newRow("solo blancos") << "   " << QStringList{"Vacaciones", "Auto", "Tanda"};
        QTest::newRow("en las notas") << "playa" << QStringList{"Vacaciones"};
        // "Lupita" is the owner of "Auto" in the test data, so an empty result proves that the
        // owner field is left out of the search.
        QTest::newRow("el dueño no cuenta") << "lupita" << QStringList{};
        QTest::newRow("mayúsculas y blancos") << "  AUTO " << QStringList{"Auto"};
        QTest::newRow("sin quitar acentos") << "tanda" << QStringList{"Tanda"};
    }
    void busquedaDeAhorros() {
        QFETCH(QString, filtro);
        QFETCH(QStringList, esperados);
        const QList<CuentaAhorro> cuentas = {
            CuentaAhorro::fromJson(cuentaJson(1, "Vacaciones", 100, "Playa en julio", "Ana")),
            CuentaAhorro::fromJson(cuentaJson(2, "Auto", 200, "", "Lupita")),
            CuentaAhorro::fromJson(cuentaJson(3, "Tanda", 0, "Cumpleaños"))};
        QStringList r;
        // Builds the result in the order of the input, so the comparison also fixes that filtering
        // does not reorder.
        for (const CuentaAhorro& c : cuentas)
            if (coincideBusquedaAhorro(c, consultaBusquedaAhorro(filtro))) r << c.nombre;
        QCOMPARE(r, esperados);
    }

    void busquedaYFiltroDeDeudas_data() {
        QTest::addColumn<int>("filtro");
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QStringList>("esperados");
        // The digits are the start of the phone 5512345678; no name in the data contains them, so
        // a match can only come from the phone.
        QTest::newRow("dígitos del teléfono") << 0 << "5512" << QStringList{"Aceros"};
        QTest::newRow("en mayúsculas") << 0 << "TÍO" << QStringList{"Tío Beto"};
        QTest::newRow("proveedores") << 1 << "" << QStringList{"Aceros"};
        // The blank in the search box counts as no search, so only the filter acts and both
        // creditors remain.
        QTest::newRow("otros") << 2 << " " << QStringList{"Tío Beto", "Vecina"};
        // Only "Vecina" is given the VENCIDA status below. The other two carry no status and must
        // not count as overdue.
        QTest::newRow("vencidas") << 3 << "" << QStringList{"Vecina"};
    }
    void busquedaYFiltroDeDeudas() {
        QFETCH(int, filtro);
        QFETCH(QString, busqueda);
        QFETCH(QStringList, esperados);
        Json vencida = titularJson("ACREEDOR", 9, "Vecina", 50);
        vencida["estadoVencimiento"] = "VENCIDA";
        auto& c = listaDeudas(resumenCxpJson(Json::array({titularJson("PROVEEDOR", 3, "Aceros", 900, "5512345678"),
                                                          titularJson("ACREEDOR", 7, "Tío Beto", 250), vencida})));
        // The data rows hold the filter as a number: 0 lets both kinds through, 1 is suppliers, 2
        // is others and 3 is overdue. Reordering the enumerators would silently change what these
        // rows test.
        c.filtro = static_cast<FiltroDeudas>(filtro);
        c.busquedaCtrl.ponerTexto(busqueda);
        QStringList r;
        // filtrados() combines the chosen filter and the search text, which is why both are set
        // before it is called.
        for (const TitularCxp& t : c.filtrados())
            r << t.nombre;
        QCOMPARE(r, esperados);
    }

    void textosDeDeudas() {
        // An exact match counts as enough: 1250 - 1250 leaves 0 over, so the text says nothing is
        // missing and "alcanza" is true.
        QCOMPARE(lecturaPorCobrar(1250, 1250).texto, QStringLiteral(u"Alcanza · sobran $0"));
        QVERIFY(lecturaPorCobrar(1250, 1250).alcanza);
        // The missing amount is shown as a positive figure: 1250 - 1000 = 250.
        QCOMPARE(lecturaPorCobrar(1000, 1250).texto, QStringLiteral(u"No alcanza · faltan $250"));
        QVERIFY(!lecturaPorCobrar(1000, 1250).alcanza);
        // A count of 0 drops the parentheses altogether, so the chip never reads "Vencidas (0)".
        QCOMPARE(textoChipFiltroDeudas(FiltroDeudas::vencidas, 0), QStringLiteral("Vencidas"));
        QCOMPARE(textoChipFiltroDeudas(FiltroDeudas::vencidas, 3), QStringLiteral("Vencidas (3)"));
        TitularCxp t = TitularCxp::fromJson(titularJson("ACREEDOR", 7, "Tío Beto", 250));
        t.proximoVencimiento = QStringLiteral("2026-03-01");
        QCOMPARE(textoVencimientoTitular(t), QStringLiteral("Vence 2026-03-01"));
        t.estadoVencimiento = EstadoVencimientoCxp::vencida;
        QCOMPARE(textoVencimientoTitular(t), QStringLiteral("Vencida 2026-03-01"));
        // Less than one cent counts as settled, so the due text disappears even though the holder
        // is still marked overdue and has a date.
        t.saldo = 0.009;
        QCOMPARE(textoVencimientoTitular(t), QString());
    }

    void quienSePuedeEliminar_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<double>("saldo");
        QTest::addColumn<bool>("puede");
        // Balances are floating point, so a settled debt may be a hair off zero on either side.
        // 0.004 and -0.004 both count as zero, while a whole cent, 0.01, is a real debt and blocks
        // deletion.
        QTest::newRow("acreedor en 0.004") << "ACREEDOR" << 0.004 << true;
        QTest::newRow("acreedor en -0.004") << "ACREEDOR" << -0.004 << true;
        QTest::newRow("acreedor en 0.01") << "ACREEDOR" << 0.01 << false;
        // Suppliers cannot be deleted from this list even at exactly 0; the kind of holder decides
        // before the balance matters.
        QTest::newRow("proveedor en 0") << "PROVEEDOR" << 0.0 << false;
    }
    void quienSePuedeEliminar() {
        QFETCH(QString, tipo);
        QFETCH(double, saldo);
        QFETCH(bool, puede);
        // The temporary byte array from toUtf8() lives until the end of this full statement, long
        // enough for titularJson to read the pointer. Storing the pointer in a variable first
        // would leave it dangling.
        const TitularCxp t = TitularCxp::fromJson(titularJson(tipo.toUtf8().constData(), 7, "X", saldo));
        QCOMPARE(DeudasController::puedeEliminar(t), puede);
    }

    void etiquetaDelDia_data() {
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<QString>("esperada");
        QTest::newRow("hoy") << QDate(2026, 3, 10) << "Hoy";
        QTest::newRow("ayer") << QDate(2026, 3, 9) << "Ayer";
        QTest::newRow("antes") << QDate(2026, 3, 6) << "viernes 6 de marzo de 2026";
        // A future date must not fall into "Hoy"; it gets the long form like any other day that is
        // neither today nor yesterday.
        QTest::newRow("mañana no es hoy") << QDate(2026, 3, 11) << u"miércoles 11 de marzo de 2026"_s;
        QTest::newRow("sin fecha") << QDate() << "Sin fecha";
    }
    void etiquetaDelDia() {
        QFETCH(QDate, dia);
        QFETCH(QString, esperada);
        // Half past midnight makes the rule visible: something from 23:59 the day before is only
        // 31 minutes old, yet it has to read "Ayer". The label compares calendar dates, not
        // elapsed hours.
        instalarRelojFalso(QDateTime(QDate(2026, 3, 10), QTime(0, 30)));
        // An invalid QDate is how the data table writes "no date"; the function under test expects
        // an empty optional for that.
        QCOMPARE(etiquetaDiaHistorial(dia.isValid() ? std::optional(dia) : std::nullopt), esperada);
    }

    void lineasDelHistorial() {
        // Zero takes the plus sign, so only amounts below zero are shown as negative.
        QCOMPARE(textoMontoHistorial(0), QStringLiteral("+$0"));
        // The sign is the typographic minus U+2212, not a hyphen, so a comparison with "-" would
        // fail. Cents appear only when there are some: 250.5 gives 250.50, but 1500 gives 1,500.
        QCOMPARE(textoMontoHistorial(-250.5), QStringLiteral(u"\u2212$250.50"));
        QCOMPARE(textoMontoHistorial(1500), QStringLiteral("+$1,500"));

        // Ahorros: cuenta sin nombre, nota igual al concepto, sin hora.
        EventoHistorialAhorro a = EventoHistorialAhorro::fromJson(eventoAhorroJson("", -20, "RETIRO"));
        a.nombreAhorro.clear();
        a.concepto = QStringLiteral("gasolina");
        a.nota = QStringLiteral("gasolina");
        a.fuente = QStringLiteral("PERSONAL");
        a.nombreUsuario = QStringLiteral("  ");
        const LineaHistorial la = lineaHistorialAhorro(a);
        // A savings account without a name leaves the title ending in the separator. The debts
        // history behaves differently and writes "(sin nombre)".
        QCOMPARE(la.titulo, QStringLiteral(u"Retiro · "));
        // The note repeats the concept, so the text appears once and not twice.
        QCOMPARE(la.detalle, QStringLiteral("gasolina"));
        // The event has no time and its user name is only blanks, so both parts drop out together
        // with their separators and just the source remains.
        QCOMPARE(la.informacion, QStringLiteral("Bolsa personal"));
        QCOMPARE(la.color, LineaHistorial::Color::error);

        // Deudas: abono anulado, sin nombre, con la línea de anulación; los colores al revés.
        EventoHistorialCxp d;
        d.origen = QStringLiteral("ABONO");
        d.anulado = true;
        // In debts a negative amount lowers what is owed, so it is the good case. In savings the
        // negative withdrawal above came out in the error colour.
        d.monto = -100;
        d.metodoPago = QStringLiteral("TRANSFERENCIA");
        d.fuente = QStringLiteral("AHORRO");
        d.creadoEn = QDateTime(QDate(2026, 3, 6), QTime(21, 5));
        d.anuladoEn = QDateTime(QDate(2026, 3, 6), QTime(9, 0));
        instalarRelojFalso(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
        const LineaHistorial ld = lineaHistorialCxp(d);
        QCOMPARE(ld.titulo, QStringLiteral(u"Abono anulado · (sin nombre)"));
        // 21:05 becomes 9:05 p. m.; the parts follow the order time, payment method, source.
        QCOMPARE(ld.informacion, QStringLiteral(u"9:05 p. m. · Transferencia · Ahorro"));
        // The cancellation line has its own moment, 9:00, separate from the creation time, and its
        // day goes through the same day label as the headers: with the clock at 10 March, the 6th
        // is written in full.
        QCOMPARE(ld.anulacion, QStringLiteral(u"Anulado: viernes 6 de marzo de 2026 9:00 a. m."));
        // Being cancelled wins over the sign of the amount: the same -100 turns green a few lines
        // below, once the flag is cleared.
        QCOMPARE(ld.color, LineaHistorial::Color::contorno);
        QVERIFY(ld.anulado);
        d.anulado = false;
        QCOMPARE(lineaHistorialCxp(d).color, LineaHistorial::Color::verde);
        d.monto = 0;
        // Only amounts below zero are green; zero falls on the error side.
        QCOMPARE(lineaHistorialCxp(d).color, LineaHistorial::Color::error);
    }

    // Un día interrumpido por otro da dos grupos con el mismo encabezado; sin fecha, "Sin fecha".
    void gruposPorDia() {
        // The labels depend on today, so the clock is fixed at noon on 10 March before they are
        // asked for.
        instalarRelojFalso(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
        const QList<EventoHistorialAhorro> eventos = {
            EventoHistorialAhorro::fromJson(eventoAhorroJson("2026-03-10T10:00:00-06:00", 1)),
            EventoHistorialAhorro::fromJson(eventoAhorroJson("2026-03-10T09:00:00-06:00", 2)),
            EventoHistorialAhorro::fromJson(eventoAhorroJson("2026-03-09T23:30:00-06:00", 3)),
            EventoHistorialAhorro::fromJson(eventoAhorroJson("2026-03-10T08:00:00-06:00", 4)),
            EventoHistorialAhorro::fromJson(eventoAhorroJson("", 5))};
        // Grouping only joins neighbours and does not sort. The five events give [1, 2], [3], [4]
        // and [5]: event 4 is from the 10th again but comes after one from the 9th, so it opens a
        // new group. Event 3, at 23:30 with offset -06:00, is already 05:30 on the 10th in UTC, so
        // "Ayer" also checks that the day is not taken in UTC.
        const auto grupos = agruparHistorialAhorroPorDia(eventos);
        QCOMPARE(grupos.size(), 4);
        QCOMPARE(grupos.at(0).eventos.size(), 2);
        QCOMPARE(etiquetaDiaHistorial(grupos.at(0).dia), QStringLiteral("Hoy"));
        QCOMPARE(etiquetaDiaHistorial(grupos.at(1).dia), QStringLiteral("Ayer"));
        QCOMPARE(etiquetaDiaHistorial(grupos.at(2).dia), QStringLiteral("Hoy"));
        QCOMPARE(etiquetaDiaHistorial(grupos.at(3).dia), QStringLiteral("Sin fecha"));
        // La última línea de cada día no lleva raya hacia la siguiente; con más, el cargador al final.
        const QList<ElementoHistorial> elementos = elementosHistorial(eventos, true, &lineaHistorialAhorro);
        // Four day headers, five event lines and one loader make ten rows in a single flat list.
        QCOMPARE(elementos.size(), 4 + 5 + 1);
        // Row 0 is the first header, so rows 1 and 2 are the two events of the first group; only
        // the second one closes the day.
        QVERIFY(!elementos.at(1).ultimoDelDia && elementos.at(2).ultimoDelDia);
        QCOMPARE(elementos.last().tipo, ElementoHistorial::Tipo::cargador);
        // Counting headers, row 8 is the undated event: header 0, events 1 and 2, header 3, event
        // 4, header 5, event 6, header 7, event 8. Without a time there is nothing to put in its
        // information text.
        QCOMPARE(elementos.at(8).linea.informacion, QString());
    }

    // --- Historial de ahorros ---

    // "limite" primero y los filtros puestos en su orden; "antesDe" solo en las siguientes.
    void consultasDelHistorialDeAhorros() {
        // The same page answers each request in this test, always with more to come and cursor 77,
        // so the later checks can concentrate on the query.
        backend_->responder("GET", "/ahorros/historial", 200,
                            paginaJson(Json::array({eventoAhorroJson("2026-03-10T10:00:00-06:00", 5)}), true, 77));
        auto& h = Registro::instancia().poner(std::make_unique<AhorrosHistorialController>());
        QVERIFY(hastaQue([&] { return !h.estado.eventos.value().isEmpty() && !h.estado.cargando.value(); }));
        QCOMPARE(clavesConsulta(backend_->ultima()), QStringList{"limite=60"});

        h.cambiarAhorro(12);
        h.cambiarTipo(QStringLiteral("RETIRO"));
        h.cambiarFuente(QStringLiteral("BANCO"));
        h.cambiarRango({QDate(2026, 3, 1), QDate(2026, 3, 6)});
        // One initial load plus one for each of the four filter changes gives 5. Waiting for the
        // loading flag as well matters, because the request is counted before its answer has been
        // applied.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/ahorros/historial") == 5 && !h.estado.cargando.value(); }));
        QVERIFY(h.hayFiltros());
        // Takes the cursor from the last page received, 77, and sends it after the filters.
        esperar(h.cargarMas());
        QCOMPARE(clavesConsulta(backend_->ultima()),
                 (QStringList{"limite=60", "idAhorro=12", "tipo=RETIRO", "fuente=BANCO", "desde=2026-03-01",
                              "hasta=2026-03-06", "antesDe=77"}));
        // One event from the last first page and one appended by the next page. Filter changes
        // replace the list, so the earlier loads leave nothing behind.
        QCOMPARE(h.estado.eventos.value().size(), 2);

        // Tocar el chip elegido quita la fuente; elegir el mismo tipo vuelve a cargar.
        backend_->olvidarPeticiones();
        // The two setters treat a repeated value differently: the source toggles off, while the
        // type keeps its value and just reloads. Both calls issue a request, hence the 2 below.
        h.cambiarFuente(QStringLiteral("BANCO"));
        h.cambiarTipo(QStringLiteral("RETIRO"));
        QVERIFY(backend_->esperarPeticiones(2));
        // The last request comes from the type change, sent after the source was removed, so it
        // shows the filter state after both calls.
        QVERIFY(!backend_->ultima().tieneParametro(QStringLiteral("fuente")));
        h.limpiarFiltros();
        QVERIFY(!h.hayFiltros());
    }

    // Una primera página vieja y una siguiente que vuelve después de otra carga no se aplican.
    void respuestasViejasNoSeAplican() {
        backend_->responder("GET", "/ahorros/historial", 200,
                            paginaJson(Json::array({eventoAhorroJson("2026-03-10T10:00:00-06:00", 1)}), true, 50));
        auto& h = Registro::instancia().poner(std::make_unique<AhorrosHistorialController>());
        QVERIFY(hastaQue([&] { return !h.estado.cargando.value() && !h.estado.eventos.value().isEmpty(); }));

        // La siguiente página tarda; mientras, empieza otra primera página que gana.
        backend_->responderUnaVez(
            "GET", "/ahorros/historial",
            RespuestaFalsa::json(200, paginaJson(Json::array({eventoAhorroJson("", 99)}), false, {})).conRetraso(300));
        // Kept as a task and not awaited, so that it stays in flight while another load overtakes
        // it.
        auto mas = h.cargarMas();
        // Waits until the slow request has reached the server and used up the one-time answer.
        // Otherwise the load that follows could take the delayed answer and the order under test
        // would be lost.
        QVERIFY(backend_->esperarPeticiones(2));
        backend_->responder("GET", "/ahorros/historial", 200,
                            paginaJson(Json::array({eventoAhorroJson("", 7)}), true, 40));
        esperar(h.cargar());
        // Waiting for the overtaken task is part of the test: only after it finishes can its late
        // answer have done any harm.
        esperar(std::move(mas));
        // The event with amount 99 would make two if it were appended to the new list. One event
        // with amount 7 proves that the late page was dropped.
        QCOMPARE(h.estado.eventos.value().size(), 1);
        QCOMPARE(h.estado.eventos.value().first().monto, 7.0);
        // The late page said there was no more; the newer one said there was. The newer one
        // stands.
        QVERIFY(h.estado.hayMas.value());
        // The flag must end up lowered although the page was thrown away, or no further page could
        // be asked for.
        QVERIFY(!h.estado.cargandoMas.value());

        // Una primera página lenta pierde contra la que sale después.
        backend_->responderUnaVez(
            "GET", "/ahorros/historial",
            RespuestaFalsa::json(200, paginaJson(Json::array({eventoAhorroJson("", 1000)}), false, {})).conRetraso(300));
        auto lenta = h.cargar();
        // Requests so far: the initial load, the slow next page, the reload, and now the slow
        // first page, which makes 4.
        QVERIFY(backend_->esperarPeticiones(4));
        backend_->responder("GET", "/ahorros/historial", 200, paginaJson(Json::array({eventoAhorroJson("", 8)}), false, {}));
        esperar(h.cargar());
        // The newest load lowers the flag as soon as it finishes, without waiting for the older
        // one that is still on its way.
        QVERIFY(!h.estado.cargando.value());
        esperar(std::move(lenta));
        QCOMPARE(h.estado.eventos.value().first().monto, 8.0);
        // The older load must not touch the flag either when it ends; it belongs to the load that
        // replaced it.
        QVERIFY(!h.estado.cargando.value());

        // Con "hayMas" y sin cursor no se pide nada más.
        backend_->responder("GET", "/ahorros/historial", 200, paginaJson(Json::array({eventoAhorroJson("", 8)}), true, {}));
        esperar(h.cargar());
        backend_->olvidarPeticiones();
        // Without a cursor the same first page would come back and be appended again, so the call
        // ends without a request.
        esperar(h.cargarMas());
        QCOMPARE(backend_->cuantas(), 0);

        // Una primera página fallida deja el texto del error.
        backend_->responder("GET", "/ahorros/historial", 500, Json{{"error", "x"}});
        esperar(h.cargar());
        QVERIFY(h.estado.error.value().has_value());
        // The previous event stays in the list after the failure; the error is added next to the
        // data and does not replace it.
        QCOMPARE(h.estado.eventos.value().size(), 1);
    }

    // El renglón del final pide la página siguiente cuando se ve; sin la lista de ahorros no
    // hay selector de cuenta, y con un resumen con cuentas sí.
    void cargadorYSelectorDeCuenta() {
        // The one-time answer serves the first page, which promises more; the permanent one serves
        // the next page and ends the list. If both promised more, the loader row would keep
        // asking.
        backend_->responderUnaVez(
            "GET", "/ahorros/historial",
            RespuestaFalsa::json(200, paginaJson(Json::array({eventoAhorroJson("2026-03-10T10:00:00-06:00", 5)}), true, 77)));
        backend_->responder("GET", "/ahorros/historial", 200,
                            paginaJson(Json::array({eventoAhorroJson("2026-03-09T10:00:00-06:00", 6)}), false, {}));
        auto& h = Registro::instancia().poner(std::make_unique<AhorrosHistorialController>());
        auto* v = new AhorrosHistorialVista;
        // The window takes ownership of the view, so the test keeps only a raw pointer and never
        // deletes it.
        ventana_->setCentralWidget(v);
        // Nothing here calls cargarMas(): the second event can only arrive because the loader row
        // became visible and asked for it.
        QVERIFY(hastaQue([&] { return h.estado.eventos.value().size() == 2; }));
        QCOMPARE(backend_->cuantas("GET", "/ahorros/historial"), 2);
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("antesDe")), QStringLiteral("77"));
        // isHidden() looks at the widget's own flag and not at whether its parents are on screen,
        // so it tells a deliberately hidden filter from one that has not been painted yet.
        QVERIFY(v->findChild<QComboBox*>(QStringLiteral("filtroCuentaHistorial"))->isHidden());
        QCOMPARE(v->findChild<QPushButton*>(QStringLiteral("chipFechasHistorial"))->text(), QStringLiteral("Fechas"));
        QVERIFY(v->findChild<QPushButton*>(QStringLiteral("quitarFiltrosHistorial"))->isHidden());

        // El rango elegido va en el chip y en la consulta; descartar el selector no cambia nada.
        std::optional<RangoHistorialAhorro> rango = RangoHistorialAhorro{QDate(2026, 3, 1), QDate(2026, 3, 6)};
        // Replaces the date picker with a ready answer. The range is captured by reference, so it
        // must outlive the click that triggers the stub.
        v->elegirRango = [&](std::optional<RangoHistorialAhorro>) { return respuestaLista(rango); };
        v->findChild<QPushButton*>(QStringLiteral("chipFechasHistorial"))->click();
        QVERIFY(hastaQue([&] {
            return v->findChild<QPushButton*>(QStringLiteral("chipFechasHistorial"))->text() ==
                   QStringLiteral(u"2026-03-01 → 2026-03-06");
        }));
        QVERIFY(hastaQue([&] { return !v->findChild<QPushButton*>(QStringLiteral("quitarFiltrosHistorial"))->isHidden(); }));
        // The chip changes as soon as the range is set, while the request goes out on its own
        // time, so the query is polled separately.
        QVERIFY(hastaQue([&] { return backend_->ultima().parametro(QStringLiteral("desde")) == u"2026-03-01"; }));
    }

    // --- Historial de deudas ---

    void consultasDelHistorialDeDeudas() {
        backend_->responder("GET", "/cuentas-cxp/historial", 200, paginaJson(Json::array(), false, {}));
        auto& h = Registro::instancia().poner(std::make_unique<DeudasHistorialController>());
        // Waits for the request first and for the flag second: a flag that is still down because
        // the load has not begun would otherwise pass for a finished load.
        QVERIFY(backend_->esperarPeticiones(1));
        QVERIFY(hastaQue([&] { return !h.estado.cargando.value(); }));
        // The class is sent even when it is "everything", and it goes before the limit, unlike in
        // the savings history, where the limit comes first.
        QCOMPARE(clavesConsulta(backend_->ultima()), (QStringList{"clase=TODO", "limite=60"}));

        // La clase que ya está no pide nada; otra sí.
        backend_->olvidarPeticiones();
        h.cambiarClase(ClaseHistorialCxp::todo);
        h.cambiarClase(ClaseHistorialCxp::pagos);
        QVERIFY(backend_->esperarPeticiones(1));
        // Gives a second, unwanted request time to show up; checking the count at once would pass
        // even if one were about to leave.
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas(), 1);
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("clase")), QStringLiteral("PAGOS"));

        // Dos letras seguidas: una sola petición, con las dos, a los 400 ms de la segunda.
        backend_->olvidarPeticiones();
        // Setting the text and reporting the edit are two steps: the first fills the box, the
        // second starts the delay that ends in a request.
        h.busqueda.ponerTexto(QStringLiteral(" a"));
        h.alEscribirBusqueda(QStringLiteral(" a"));
        QTest::qWait(150);
        h.busqueda.ponerTexto(QStringLiteral(" ab "));
        h.alEscribirBusqueda(QStringLiteral(" ab "));
        // The second letter came at 150 ms and this wait ends at about 450 ms, later than 400 ms
        // after the first one. No request yet means that the second letter restarted the delay;
        // the request is due at about 550 ms.
        QTest::qWait(300);
        QCOMPARE(backend_->cuantas(), 0);
        QVERIFY(backend_->esperarPeticiones(1));
        // Longer than the full delay, so a leftover timer from the first letter would be caught
        // here.
        QTest::qWait(450);
        QCOMPARE(backend_->cuantas(), 1);
        QCOMPARE(clavesConsulta(backend_->ultima()), (QStringList{"clase=PAGOS", "limite=60", "q=ab"}));

        // Puros blancos: sin "q".
        h.busqueda.ponerTexto(QStringLiteral("   "));
        h.alEscribirBusqueda(QStringLiteral("   "));
        // The count goes on from the previous search, because the requests were not cleared in
        // between: one for "ab" and one for the blanks.
        QVERIFY(backend_->esperarPeticiones(2));
        QVERIFY(!backend_->ultima().tieneParametro(QStringLiteral("q")));
    }

    // --- Lista de ahorros ---

    void depositoDesdeLaLista() {
        auto& c = listaAhorros(resumenAhorroJson(Json::array({cuentaJson(12, "Vacaciones", 100)})));
        QList<DialogoOperacionAhorro::Datos> pedidos;
        // Empty stands for cancelling the dialog. The stub captures it by reference, so filling it
        // in later turns the same stub into one that accepts.
        std::optional<DatosOperacionAhorro> respuesta;
        c.dialogos.deposito = [&](DialogoOperacionAhorro::Datos d, DialogoOperacionAhorro::Guardar g) {
            pedidos << d;
            // When accepting, the stub passes the data to the controller's own save callback, and
            // that callback is what sends the request. When cancelling, the callback is dropped
            // and nothing can be sent.
            return respuesta ? aceptarGuardando(std::move(g), *respuesta) : respuestaLista(respuesta);
        };
        backend_->responder("GET", "/ahorros/bolsa-personal", 200, Json{{"disponible", 80}});

        // Cancelar no manda nada ni avisa.
        esperar(c.depositar(c.resumen.value()->cuentas.first()));
        QCOMPARE(backend_->cuantas("POST", "/ahorros/12/deposito"), 0);
        QVERIFY(!AppBanner::actual());
        QCOMPARE(pedidos.size(), 1);
        // The 80 comes from the personal fund route, so it is fetched before the dialog opens and
        // handed to it.
        QCOMPARE(pedidos.first().disponiblePersonal, std::optional<double>(80));
        QVERIFY(pedidos.first().grupos.isEmpty());

        // Un aviso de la respuesta va en lugar del texto de siempre; luego se recarga.
        DatosOperacionAhorro datos;
        datos.monto = 50;
        datos.metodoPago = QStringLiteral("EFECTIVO");
        datos.fuente = QStringLiteral("CAJA");
        respuesta = datos;
        backend_->responder("POST", "/ahorros/12/deposito", 200,
                            Json{{"idAhorro", 12}, {"nombre", "Vacaciones"}, {"saldo", 150}, {"aviso", "Caja baja"}});
        // Cleared before the deposit so that the reload count below covers only what this deposit
        // caused.
        backend_->olvidarPeticiones();
        esperar(c.depositar(c.resumen.value()->cuentas.first()));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Caja baja"));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Ahorros"));
        const auto posts = backend_->peticiones();
        // Searches the whole record because the reload comes after the deposit, so the POST is not
        // the last request. The key carries the account number, which ties it to account 12.
        QVERIFY(std::any_of(posts.begin(), posts.end(), [](const PeticionRecibida& p) {
            return p.metodo == u"POST" &&
                   p.cabecera(QStringLiteral("Idempotency-Key")).startsWith(QStringLiteral("ahorro-dep-12-"));
        }));
        QCOMPARE(backend_->cuantas("GET", "/ahorros"), 1);

        // Un depósito aceptado mientras otro cambio corre no se manda, y se dice.
        c.ocupado = true;
        backend_->olvidarPeticiones();
        esperar(c.depositar(c.resumen.value()->cuentas.first()));
        for (const PeticionRecibida& p : backend_->peticiones())
            QVERIFY2(p.metodo != u"POST", qPrintable(p.ruta));
        // The refused deposit must leave the flag up. It did not raise it, and lowering it would
        // open the way while the other change is still running.
        QVERIFY(c.ocupado.value());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Espera a que termine el cambio en curso"));
    }

    void pdfSinCoincidencias() {
        auto& c = listaAhorros(resumenAhorroJson(Json::array({cuentaJson(12, "Vacaciones", 100)})));
        int pdfs = 0;
        c.dialogos.pdf = [&](QList<CuentaAhorro>) -> QCoro::Task<> {
            ++pdfs;
            co_return;
        };
        // The account exists but does not match the search, so the message proves that the PDF is
        // made from the filtered list and not from the full one.
        c.busquedaCtrl.ponerTexto(QStringLiteral("zzz"));
        esperar(c.pdfRelacion());
        QCOMPARE(pdfs, 0);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No hay ahorros para el PDF"));
    }

    // Con búsqueda, la cuenta de abajo sigue contando todo y el total suma solo lo listado.
    void pantallaDeAhorrosConBusqueda() {
        listaAhorros(resumenAhorroJson(Json::array({cuentaJson(1, "Vacaciones", 1000, "playa"),
                                                    cuentaJson(2, "Auto", 250.5)})));
        auto* p = new AhorrosPantalla;
        ventana_->setCentralWidget(p);
        auto* cuenta = p->findChild<QLabel*>(QStringLiteral("cuentaAhorros"));
        auto* total = p->findChild<QLabel*>(QStringLiteral("totalAhorrado"));
        // Waits for the label to be filled in, because the screen updates through its bindings and
        // not necessarily at construction.
        QVERIFY(hastaQue([&] { return cuenta->text() == QStringLiteral("2 ahorro(s)"); }));
        // 1000 + 250.5, although the server total in the test data is 0: the figure is the sum of
        // the rows.
        QCOMPARE(total->text(), QStringLiteral("$1,250.50"));
        // "PLAYA" appears only in the notes of "Vacaciones", so the total drops to its 1,000 while
        // the count below stays at 2.
        QTest::keyClicks(p->findChild<QLineEdit*>(QStringLiteral("busquedaAhorros")), QStringLiteral("PLAYA"));
        QVERIFY(hastaQue([&] { return total->text() == QStringLiteral("$1,000"); }));
        QCOMPARE(cuenta->text(), QStringLiteral("2 ahorro(s)"));
        QCOMPARE(p->lista()->model()->rowCount(), 1);
        // The key is added to what is already typed, giving "PLAYAx", which matches nothing.
        QTest::keyClicks(p->findChild<QLineEdit*>(QStringLiteral("busquedaAhorros")), QStringLiteral("x"));
        auto* vacio = p->findChild<QLabel*>(QStringLiteral("vacioAhorros"));
        QVERIFY(hastaQue([&] { return vacio->isVisible(); }));
        QCOMPARE(vacio->text(), QStringLiteral(u"Ningún ahorro coincide con la búsqueda."));
    }

    void sinAhorros() {
        listaAhorros(resumenAhorroJson(Json::array()));
        auto* p = new AhorrosPantalla;
        ventana_->setCentralWidget(p);
        auto* vacio = p->findChild<QLabel*>(QStringLiteral("vacioAhorros"));
        QVERIFY(hastaQue([&] { return vacio->isVisible(); }));
        // A user with no savings gets an invitation to create one, a different text from the one
        // shown when a search hides them all.
        QCOMPARE(vacio->text(), QStringLiteral(u"Aún no tienes ahorros. Toca «Nuevo ahorro» para crear uno."));
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("cuentaAhorros"))->text(), QStringLiteral("0 ahorro(s)"));
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("totalAhorrado"))->text(), QStringLiteral("$0"));
    }

    // --- Lista de deudas ---

    // Tras un abono sin respuesta, el mismo abono otra vez lleva la misma llave; otro monto, o
    // tras una respuesta clara, es otro abono con otra llave.
    void llaveDelAbonoTrasUnEnvio_data() {
        // Any value other than 0 is used as the HTTP status of the first answer. A cut connection
        // leaves it unknown whether the payment was recorded; a 409 is a clear no.
        QTest::addColumn<int>("primera"); // 0: se corta la conexión
        QTest::addColumn<double>("segundoMonto");
        QTest::addColumn<bool>("mismaLlave");
        QTest::newRow("sin respuesta, el mismo") << 0 << 100.0 << true;
        QTest::newRow("sin respuesta, otro monto") << 0 << 80.0 << false;
        QTest::newRow("rechazado") << 409 << 100.0 << false;
    }
    void llaveDelAbonoTrasUnEnvio() {
        QFETCH(int, primera);
        QFETCH(double, segundoMonto);
        QFETCH(bool, mismaLlave);
        // Installed before the controller exists, so that nothing in the test runs on the real
        // clock. The handle is kept to move the time between the two attempts.
        auto reloj = instalarRelojFalso();
        auto& c = listaDeudas(resumenCxpJson(Json::array({titularJson("ACREEDOR", 7, "Tío Beto", 250)})));
        DatosAbonoDeuda abono;
        abono.monto = 100;
        abono.metodoPago = QStringLiteral("EFECTIVO");
        abono.fuente = QStringLiteral("CAJA");
        // Captures the payment by reference, so changing the amount further down is what the
        // second attempt sends.
        c.dialogos.abonar = [&](QString, double, GuardarAbonoDeuda g) { return aceptarGuardando(std::move(g), abono); };
        // El primer abono recibe la respuesta de la fila (también el reenvío que hace el
        // cliente HTTP por su cuenta cuando se corta la conexión).
        bool primerAbono = true;
        backend_->responderCon("POST", "/cuentas-cxp/acreedor/7/abono", [&](const PeticionRecibida&) {
            if (primerAbono)
                return primera == 0 ? RespuestaFalsa::corte() : RespuestaFalsa::texto(primera, QStringLiteral("No"));
            return RespuestaFalsa::json(200, Json{{"tipo", "ACREEDOR"}, {"idTitular", 7}, {"saldo", 150}});
        });
        // A copy, because a successful payment may replace the summary that the list belongs to.
        // Both attempts start from the same holder.
        const TitularCxp t = c.resumen.value()->titulares.first();
        esperar(c.abonar(t));
        // Takes the last of the recorded requests because a cut connection may produce more than
        // one for the same attempt.
        const QString llave =
            backend_->peticiones("POST", "/cuentas-cxp/acreedor/7/abono").last().cabecera(QStringLiteral("Idempotency-Key"));
        QVERIFY(llave.startsWith(QStringLiteral("cxp-abono-acreedor:7-")));
        primerAbono = false;
        // Moves the clock one second so that equal keys cannot be explained by both attempts
        // falling on the same instant; the key has to have been remembered.
        reloj->avanzarMs(1000);
        abono.monto = segundoMonto;
        esperar(c.abonar(t));
        // Compares sameness and not the key text. Reusing the key lets the server recognise a
        // repeated payment instead of charging it twice, while a different amount has to count as
        // a new one.
        QCOMPARE(backend_->peticiones("POST", "/cuentas-cxp/acreedor/7/abono").last().cabecera(
                     QStringLiteral("Idempotency-Key")) == llave,
                 mismaLlave);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Abono registrado"));
    }

    // El ahorro nuevo, el depósito desde la lista y la persona o negocio nuevo en Deudas que el
    // servidor rechaza (500) dejan su diálogo abierto con lo tecleado; el siguiente intento,
    // aceptado, lo cierra.
    void altaFallidaConservaElDialogo_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("campoNota");
        QTest::addColumn<QString>("avisoOk");
        QTest::newRow("ahorro nuevo") << "ahorro" << "/ahorros" << "nombre" << "Vacaciones 2027" << "notas"
                                      << QStringLiteral(u"Ahorro «Vacaciones 2027» creado");
        QTest::newRow("depósito") << "deposito" << "/ahorros/12/deposito" << "monto" << "150" << "nota"
                                  << QStringLiteral(u"Depósito registrado");
        // An empty notice means that the success text is not checked for this case; the closing of
        // the dialog still is.
        QTest::newRow("acreedor nuevo") << "acreedor" << "/cuentas-cxp/acreedores" << "nombreAcreedor"
                                        << "Don Chuy" << "notasAcreedor" << QString();
    }
    void altaFallidaConservaElDialogo() {
        QFETCH(QString, caso);
        QFETCH(QString, ruta);
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QString, campoNota);
        QFETCH(QString, avisoOk);
        backend_->responder("POST", ruta, 500, Json{{"mensaje", "Falla interna"}});
        if (caso == u"acreedor") {
            auto& c = listaDeudas(resumenCxpJson(Json::array()));
            // Answers "not a supplier", and the next stub answers -1, the choice for someone new.
            // The creation dialog itself is not replaced, so the real one opens.
            c.dialogos.aQuien = [](bool) { return respuestaLista(std::optional(false)); };
            c.dialogos.elegirTitular = [](QString, QList<OpcionTitular>, std::optional<QString>) {
                return respuestaLista(std::optional<qint64>(-1));
            };
            backend_->responder("GET", "/cuentas-cxp/acreedores", 200, Json::array());
            // Launched without waiting, because the action does not finish until the dialog
            // closes. Waiting here would never reach the code that fills it in.
            lanzar(c.agregarDeuda());
        } else {
            auto& c = listaAhorros(resumenAhorroJson(Json::array({cuentaJson(12, "Vacaciones", 100)})));
            // An empty object gives no available amount, so the deposit dialog also has to open
            // without that figure.
            backend_->responder("GET", "/ahorros/bolsa-personal", 200, Json::object());
            lanzar(caso == u"ahorro" ? c.nuevaCuenta() : c.depositar(c.resumen.value()->cuentas.first()));
        }
        DialogoKit* d = nullptr;
        QVERIFY(hastaQue([&] { return (d = DialogoKit::tope()) != nullptr; }));
        // Becomes null when the dialog is destroyed, so the check at the end works whether the
        // dialog is deleted or merely hidden on closing.
        QPointer<DialogoKit> vivo(d);
        // Fields are found by object name, the name in the data row plus "Campo", so renaming one
        // in a dialog breaks this lookup.
        auto* principal = d->findChild<AppTextfieldRedondeado*>(campo + QStringLiteral("Campo"));
        auto* nota = d->findChild<AppTextfieldRedondeado*>(campoNota + QStringLiteral("Campo"));
        QVERIFY(principal && nota);
        principal->setTexto(valor);
        nota->setTexto(QStringLiteral("de la libreta"));
        auto* aceptar = d->findChild<QPushButton*>(QStringLiteral("aceptar"));
        aceptar->click();
        // The request is counted when it arrives, before its answer is handled. Waiting until the
        // dialog is no longer saving makes sure that the failure has been processed.
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", ruta) == 1 && !d->guardando(); }));
        // Compares the pointer: it must be the same dialog, not a new one opened with the old text
        // copied in.
        QCOMPARE(DialogoKit::tope(), d);
        QCOMPARE(principal->texto(), valor);
        QCOMPARE(nota->texto(), QStringLiteral("de la libreta"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Falla interna"));

        // One body serves the three routes, carrying the identifiers of both an account and a
        // creditor.
        backend_->responder("POST", ruta, 200,
                            Json{{"idAhorro", 12}, {"nombre", valor.toStdString()}, {"saldo", 250},
                                 {"idAcreedor", 9}});
        // Clicks again without retyping, so success also shows that the data kept in the dialog is
        // still usable.
        aceptar->click();
        QVERIFY(hastaQue([&] { return !vivo || !vivo->isVisible(); }));
        QCOMPARE(backend_->cuantas("POST", ruta), 2);
        if (!avisoOk.isEmpty()) QVERIFY(hastaQue([&] { return mensajeDelAviso() == avisoOk; }));
    }

    // El abono a un proveedor que el servidor rechaza (500) deja el diálogo abierto con el
    // monto y la nota tecleados, y dice la falla; el siguiente intento, aceptado, lo cierra.
    void abonoFallidoConservaElDialogo() {
        auto& c = listaDeudas(resumenCxpJson(Json::array({titularJson("PROVEEDOR", 3, "Aceros", 900)})));
        const QString ruta = QStringLiteral("/cuentas-cxp/proveedor/3/abono");
        backend_->responder("POST", ruta, 500, Json{{"message", "Falla interna"}});
        // The task covers both attempts. It stays pending while the dialog is open and is awaited
        // at the end, once the second attempt has closed it.
        auto abono = c.abonar(c.resumen.value()->titulares.first());
        DialogoAbonarDeuda* d = nullptr;
        QVERIFY(hastaQue([&] { return (d = qobject_cast<DialogoAbonarDeuda*>(DialogoKit::tope())) != nullptr; }));
        d->campoMonto()->setTexto(QStringLiteral("250"));
        d->campoNota()->setTexto(QStringLiteral("factura 12"));
        auto* aceptar = d->findChild<QPushButton*>(QStringLiteral("aceptar"));
        aceptar->click();
        // The paying flag must go down after the failure even though the dialog is still open;
        // with it up, the second attempt would be turned away.
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", ruta) == 1 && !c.abonando.value(); }));
        QVERIFY(hastaQue([&] { return !d->guardando(); }));
        QCOMPARE(DialogoKit::tope(), d);
        QVERIFY(d->isVisible());
        QCOMPARE(d->campoMonto()->texto(), QStringLiteral("250"));
        QCOMPARE(d->campoNota()->texto(), QStringLiteral("factura 12"));
        QVERIFY(!mensajeDelAviso().isEmpty());
        QVERIFY(mensajeDelAviso() != QStringLiteral("Abono registrado"));

        backend_->responder("POST", ruta, 200, Json{{"tipo", "PROVEEDOR"}, {"idTitular", 3}, {"saldo", 650}});
        aceptar->click();
        esperar(std::move(abono));
        QCOMPARE(backend_->cuantas("POST", ruta), 2);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Abono registrado"));
        // Checked after the task has finished, so no dialog should remain, neither this one nor
        // another opened by the retry.
        QVERIFY(!DialogoKit::tope());
    }

    // Un segundo "Abonar" durante un abono no manda nada; la llave lleva la clave del titular.
    void abonoDesdeLaLista() {
        auto& c = listaDeudas(resumenCxpJson(Json::array({titularJson("ACREEDOR", 7, "Tío Beto", 250)})));
        int dialogos = 0;
        DatosAbonoDeuda abono;
        abono.monto = 100;
        abono.metodoPago = QStringLiteral("EFECTIVO");
        abono.fuente = QStringLiteral("CAJA");
        c.dialogos.abonar = [&](QString, double, GuardarAbonoDeuda g) {
            ++dialogos;
            return aceptarGuardando(std::move(g), abono);
        };
        // The 300 ms delay keeps the first payment in flight long enough for the second to run
        // into it.
        backend_->responder("POST", "/cuentas-cxp/acreedor/7/abono",
                            RespuestaFalsa::json(200, Json{{"tipo", "ACREEDOR"}, {"idTitular", 7}, {"saldo", 150}})
                                .conRetraso(300));
        const TitularCxp t = c.resumen.value()->titulares.first();
        auto primero = c.abonar(t);
        // Waits until the first payment has really raised the flag, so the second one meets the
        // guard and does not race with it.
        QVERIFY(hastaQue([&] { return c.abonando.value(); }));
        esperar(c.abonar(t));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Espera a que termine el cambio en curso"));
        esperar(std::move(primero));
        // Both calls opened the dialog, yet only one request went out: the guard acts when the
        // payment is sent, not when the dialog opens.
        QCOMPARE(dialogos, 2);
        const auto abonos = backend_->peticiones("POST", "/cuentas-cxp/acreedor/7/abono");
        QCOMPARE(abonos.size(), 1);
        QVERIFY(abonos.first().cabecera(QStringLiteral("Idempotency-Key")).startsWith(QStringLiteral("cxp-abono-acreedor:7-")));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Abono registrado"));
        QVERIFY(!c.abonando.value());

        // Sin saldo no abre el diálogo.
        TitularCxp cero = t;
        // Under one cent there is nothing to pay. The dialog count stays at 2, so the refusal
        // comes before opening.
        cero.saldo = 0.009;
        esperar(c.abonar(cero));
        QCOMPARE(dialogos, 2);
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"No hay saldo pendiente con Tío Beto"));
    }

    // El PIN se pide a todos; con "no" la tarjeta vuelve y no se manda nada; con "sí" se oculta,
    // se avisa y el renglón se va sin tocar los totales.
    void eliminarAcreedorEnCeros() {
        // The explanation includes the administrator's number when this variable is set, so a
        // value on the machine running the tests would change the expected text.
        qunsetenv("NUVRA_WHATSAPP_ADMIN");
        // Registered under the base type, because that is the type the code asks the registry for.
        // The cast on the next line is valid since the object stored is the fake one.
        auto* pin = &Registro::instancia().poner<ServicioAutorizacionPin>(std::make_unique<PinFalsoListaDeudas>());
        auto* falso = static_cast<PinFalsoListaDeudas*>(pin);
        auto& c = listaDeudas(resumenCxpJson(Json::array({titularJson("ACREEDOR", 7, "Tío Beto", 0.004),
                                                          titularJson("ACREEDOR", 8, "Vecina", 0.01)})));
        auto* p = new DeudasPantalla;
        ventana_->setCentralWidget(p);
        QListView* lista = p->lista();
        // The rectangles below mean something only once the list is on screen with both rows laid
        // out.
        QVERIFY(hastaQue([&] { return lista->isVisible() && lista->model()->rowCount() == 2; }));
        const QRect r0 = lista->visualRect(lista->model()->index(0, 0));
        const QRect r1 = lista->visualRect(lista->model()->index(1, 0));

        // A 0.01 no se desliza.
        arrastrarFila(lista->viewport(), r1.center() + QPoint(200, 0), r1.center() + QPoint(-400, 0));
        // The drag has already been delivered in full, so a count of 0 shows that the row at 0.01
        // did not ask for the PIN.
        QCOMPARE(falso->veces, 0);

        falso->respuesta = false;
        arrastrarFila(lista->viewport(), r0.center() + QPoint(200, 0), r0.center() + QPoint(-400, 0));
        // The PIN is asked for by a task started from the gesture, so the test polls for it.
        QVERIFY(hastaQue([&] { return falso->veces == 1; }));
        QCOMPARE(falso->titulo, QStringLiteral(u"Eliminar deuda · PIN"));
        QCOMPARE(falso->parametros, (QStringList{"Eliminar deuda en ceros", u"#7 Tío Beto"_s}));
        QVERIFY(falso->explicacion.startsWith(QStringLiteral(u"Vas a eliminar a \"Tío Beto\" de Deudas (saldo $0). ")));
        // Sin número del administrador configurado, sin unos paréntesis vacíos.
        QVERIFY(falso->explicacion.endsWith(QStringLiteral(u"por WhatsApp al admin; él te lo compartirá.")));
        // The displacement is looked up by the holder's key, kind plus number, and returns to 0
        // when the deletion is refused.
        QVERIFY(hastaQue([&] { return p->corrimiento(QStringLiteral("acreedor:7")) == 0; }));
        QCOMPARE(backend_->cuantas("PATCH", "/cuentas-cxp/acreedores/7/ocultar"), 0);
        QCOMPARE(lista->model()->rowCount(), 2);

        falso->respuesta = true;
        backend_->responder("PATCH", "/cuentas-cxp/acreedores/7/ocultar", 200, Json::object());
        // The rectangle measured at the start is still right, because the refusal left both rows
        // in place.
        arrastrarFila(lista->viewport(), r0.center() + QPoint(200, 0), r0.center() + QPoint(-400, 0));
        QVERIFY(hastaQue([&] { return lista->model()->rowCount() == 1; }));
        QCOMPARE(backend_->cuantas("PATCH", "/cuentas-cxp/acreedores/7/ocultar"), 1);
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Tío Beto eliminado"));
        // Still the 250 sent by the server: removing the row only touches the list and
        // recalculates no total.
        QCOMPARE(c.resumen.value()->totalAcreedores, 250.0);
        // Checks by key which row is left, since a count of 1 would be the same had the wrong one
        // gone.
        QCOMPARE(lista->model()->index(0, 0).data(ModeloTitularesCxp::RolLlave).toString(),
                 QStringLiteral("deuda-acreedor:8"));
    }

    void nuevoAcreedorYProveedores() {
        auto& c = listaDeudas(resumenCxpJson(Json::array()));
        QList<QPair<QString, QList<OpcionTitular>>> elecciones;
        // -1 chooses someone new. Captured by reference, so the second half of the test can switch
        // it to no choice.
        std::optional<qint64> eleccion = -1;
        c.dialogos.aQuien = [](bool) { return respuestaLista(std::optional(false)); };
        c.dialogos.elegirTitular = [&](QString titulo, QList<OpcionTitular> opciones, std::optional<QString>) {
            elecciones.append({titulo, opciones});
            return respuestaLista(eleccion);
        };
        c.dialogos.nuevoAcreedor = [](GuardarNuevoAcreedor g) {
            return aceptarGuardando(std::move(g), DatosNuevoAcreedor{QStringLiteral("   "), {}, {}});
        };
        backend_->responder("GET", "/cuentas-cxp/acreedores", 200,
                            Json::array({Json{{"idAcreedor", 4}, {"nombre", "Vecina"}, {"telefono", "55"}}}));
        // "Guardar" con el nombre en blanco no crea ni abre nada.
        esperar(c.agregarDeuda());
        QCOMPARE(backend_->cuantas("POST", "/cuentas-cxp/acreedores"), 0);
        // The chooser was shown once, so the flow did reach the creation step and the blank name
        // is what stopped it.
        QCOMPARE(elecciones.size(), 1);
        QCOMPARE(elecciones.first().first, QStringLiteral("Otra persona o negocio"));

        // Proveedores: con id, no ocultos, por nombre en minúsculas.
        bool conProveedor = false;
        c.dialogos.aQuien = [&](bool con) {
            conProveedor = con;
            return respuestaLista(std::optional(true));
        };
        // Closes the chooser without choosing. The second half is only about the options offered,
        // so the flow must end there.
        eleccion = std::nullopt;
        backend_->responder(
            "GET", "/proveedores", 200,
            Json::array({Json{{"idProveedor", 1}, {"nombreProveedor", "zeta"}},
                         Json{{"idProveedor", 2}, {"nombreProveedor", "Beta"}, {"eliminadoProveedor", "S"}},
                         Json{{"nombreProveedor", "Sin id"}},
                         Json{{"idProveedor", 3}, {"nombreProveedor", "Alfa"}, {"telefonoProveedor", "555"}}}));
        esperar(c.agregarDeuda());
        QVERIFY(conProveedor);
        QCOMPARE(elecciones.size(), 2);
        QCOMPARE(elecciones.last().first, QStringLiteral("Proveedor"));
        QStringList nombres;
        for (const OpcionTitular& o : elecciones.last().second)
            nombres << o.nombre + QLatin1Char('/') + o.secundario;
        // Of the four suppliers, "Beta" drops out for being marked as deleted and "Sin id" for
        // having no identifier. The rest come sorted, with an empty second text when there is no
        // phone.
        QCOMPARE(nombres, (QStringList{"Alfa/555", "zeta/"}));
    }

    // Un usuario de solo lectura no ve "Nuevo ahorro" ni "Agregar deuda", tocar donde iría
    // "Depositar" abre la cinta, y no puede deslizar; "Cinta" sigue.
    void soloLectura() {
        // Grants entry to both modules and nothing that allows changes. It is set before the
        // screens are built, since they are checked for their buttons right after construction.
        Registro::instancia().crear<CapacidadesService>().capacidades =
            capacidadesListas({QStringLiteral("mod.ahorros"), QStringLiteral("mod.deudas")});
        QVERIFY(!AhorrosController::puedeMutar());
        QVERIFY(!DeudasController::puedeMutar());
        QVERIFY(!DeudasController::puedeListarProveedores());
        auto* pin = &Registro::instancia().poner<ServicioAutorizacionPin>(std::make_unique<PinFalsoListaDeudas>());
        auto& a = listaAhorros(resumenAhorroJson(Json::array({cuentaJson(12, "Vacaciones", 100)})));
        int depositos = 0;
        a.dialogos.deposito = [&](DialogoOperacionAhorro::Datos, DialogoOperacionAhorro::Guardar) {
            ++depositos;
            return respuestaLista(std::optional<DatosOperacionAhorro>());
        };
        auto* pa = new AhorrosPantalla;
        ventana_->setCentralWidget(pa);
        // findChild also returns hidden widgets, so a null result means that the button was never
        // created.
        QVERIFY(!pa->findChild<QWidget*>(QStringLiteral("nuevoAhorro")));
        QVERIFY(hastaQue([&] { return pa->lista()->isVisible() && pa->lista()->model()->rowCount() == 1; }));
        const QRect r = pa->lista()->visualRect(pa->lista()->model()->index(0, 0));
        // Clicks the exact spot where the button would be painted, so a click area left active
        // without its button would be noticed here.
        QTest::mouseClick(pa->lista()->viewport(), Qt::LeftButton, {},
                          DelegadoFilaAhorro::rectBotonDepositar(r).center());
        // Opening a dialog may take a turn of the event loop, so the test waits a little before
        // concluding that none was asked for.
        QTest::qWait(50);
        QCOMPARE(depositos, 0);

        // A creditor at 0 is one that could otherwise be deleted, so only the missing permission
        // can be what stops the swipe.
        listaDeudas(resumenCxpJson(Json::array({titularJson("ACREEDOR", 7, "Tío Beto", 0)})));
        auto* pd = new DeudasPantalla;
        // Replacing the central widget makes the window discard the savings screen, so "pa" must
        // not be used from here on.
        ventana_->setCentralWidget(pd);
        QVERIFY(!pd->findChild<QWidget*>(QStringLiteral("agregarDeuda")));
        QVERIFY(hastaQue([&] { return pd->lista()->isVisible() && pd->lista()->model()->rowCount() == 1; }));
        const QRect rd = pd->lista()->visualRect(pd->lista()->model()->index(0, 0));
        arrastrarFila(pd->lista()->viewport(), rd.center() + QPoint(200, 0), rd.center() + QPoint(-400, 0));
        QTest::qWait(50);
        QCOMPARE(static_cast<PinFalsoListaDeudas*>(pin)->veces, 0);
        QVERIFY(pd->findChild<QWidget*>(QStringLiteral("pdfRelacion")));
    }

    void pieDeDeudas() {
        // The rows add up to 950 and the server says 1250 in total, so the figure expected below
        // can be neither of them by accident.
        auto& c = listaDeudas(resumenCxpJson(Json::array({titularJson("PROVEEDOR", 3, "Aceros", 1000),
                                                titularJson("ACREEDOR", 7, "Tío Beto", -50)}),
                                   1000));
        auto* p = new DeudasPantalla;
        ventana_->setCentralWidget(p);
        auto* total = p->findChild<QLabel*>(QStringLiteral("totalPagar"));
        // The holder at -50 does not reduce what is owed, so the total is the 1,000 of the
        // supplier alone.
        QVERIFY(hastaQue([&] { return total->text() == QStringLiteral("$1,000"); }));
        // The receivable of 1000 is measured against the 1,000 shown, not the 1,250 from the
        // server, and leaves exactly 0. The sentence is split over two labels, joined here to
        // compare it whole.
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("alcanzaPorCobrar"))->text() +
                     p->findChild<QLabel*>(QStringLiteral("montoAlcanzaPorCobrar"))->text(),
                 QStringLiteral(u"Alcanza · sobran $0"));
        // This line does use the server totals, 1000 and 250, whatever the rows hold.
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("totalesDeudas"))->text(),
                 QStringLiteral(u"Proveedores $1,000 · Otros $250"));
        QVERIFY(hastaQue([&] { return p->findChild<QWidget*>(QStringLiteral("filaPorCobrar"))->isVisible(); }));
        QCOMPARE(p->findChild<QPushButton*>(QStringLiteral("filtroVencidas"))->text(), QStringLiteral("Vencidas"));
        // Sin "totalPorCobrar" no hay renglón de lo que me deben.
        std::optional<ResumenCxp> sin = c.resumen.value();
        sin->totalPorCobrar.reset();
        sin->vencidas = 3;
        // The copy is changed first and then assigned whole, so the screen is notified once and
        // never sees a summary that is half changed.
        c.resumen = sin;
        // Polls because the row hides when the change reaches the screen, which checks that an
        // already built screen follows later summaries.
        QVERIFY(hastaQue([&] { return !p->findChild<QWidget*>(QStringLiteral("filaPorCobrar"))->isVisible(); }));
        QCOMPARE(p->findChild<QPushButton*>(QStringLiteral("filtroVencidas"))->text(), QStringLiteral("Vencidas (3)"));
    }
};

// Registers the suite with the runner. The class declares Q_OBJECT inside a .cpp, so the generated
// .moc has to be included after it or the meta-object code will not link.
NUVRA_PRUEBA(PruebaListasAhorroDeuda)
#include "prueba_listas_ahorro_deuda.moc"
