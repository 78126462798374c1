/*
 * Runs ImpresionTicketService from its public calls down to the bytes or print calls that come out
 * at the far end. init() builds a fresh environment and puts fakes in place of the raw and the
 * system printer; red() or sistema() then picks the destination by writing settings, and the
 * service call is awaited with esperar(). Network and raw tickets pass through
 * ColaImpresionService and are still being sent when that await returns, so their tests wait with
 * hastaQue() before comparing bytes. Driver and dialog printing leaves no job in that queue and is
 * read from the fakes at once. cleanup() lets the queue drain before the fakes are taken away.
 */
#include "../pdf/herramientas_pdf.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/impresora_loopback.h"
#include "apoyo/impresoras_falsas.h"
#include "apoyo/prueba.h"
#include "core/impresion/aviso_cola_impresion.h"
#include "core/impresion/cabeza_impresora.h"
#include "core/impresion/cola_impresion_service.h"
#include "core/impresion/impresion_ticket_service.h"
#include "core/settings/app_settings_service.h"
#include "marco/registro.h"
#include "models/venta_documento.h"
#include "modulos/ventas/pdf/pdf_ticket_venta_service.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <stdexcept>

using namespace nuvra;
using pruebas::hastaQue;
using pruebas::ImpresoraLoopback;

namespace {

// Runs the task to its end and turns a std::exception into its text, so a test can compare the
// message the user would read. Any other kind of exception passes through and fails the test.
QString mensajeDe(QCoro::Task<> tarea) {
    try {
        pruebas::esperar(std::move(tarea));
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    // An empty result means the task ended without throwing; cajonEnSistema relies on this to show
    // that an error was swallowed.
    return {};
}

// The loopback printer hands back one run of bytes with no trace of block borders, so expected
// blocks are flattened before they are compared.
QByteArray juntar(const BloquesImpresion& bloques) {
    QByteArray b;
    for (const auto& x : bloques)
        b += x;
    return b;
}

// The length is given because the third byte is zero: built from the bare literal, the array would
// stop at two bytes. The same goes for the cut below, whose fourth byte is zero.
const QByteArray pulsoCajon("\x1b\x70\x00\x19\xfa", 5);
const QByteArray corte("\x1d\x56\x42\x00", 4);

} // namespace

// Qt Test calls init() and cleanup() around every test and every data row, so no setting, queued
// job or recorded call carries over from one row to the next.
class PruebaImpresionTicket : public QObject {
    Q_OBJECT

    AppSettingsService* ajustes_ = nullptr;
    // Shared with ImpresoraRaw::reemplazar(): the service prints into the same object from which
    // the test reads trabajos or in which it sets fallo.
    std::shared_ptr<pruebas::ImpresoraRawFalsa> raw_;
    std::shared_ptr<pruebas::ImpresionSistemaFalsa> sistema_;
    // The queue notice is created as a child of this window; avisoDeLaCola counts its instances
    // there.
    std::unique_ptr<QMainWindow> ventana_;
    // The in-memory store behind the settings, kept so that a test can plant a saved value and
    // have it restored.
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;

    // Writes the settings fields directly, with no check on the way, which is how an impossible
    // address gets as far as the service.
    void red(quint16 puerto, const QString& host = QStringLiteral("127.0.0.1")) {
        ajustes_->impresoraTipo = QStringLiteral("RED");
        ajustes_->impresoraIp = host;
        ajustes_->impresoraPuerto = puerto;
    }
    // An empty nombre means no printer chosen. Leaving out url also clears the one from an earlier
    // call, so each call describes the whole destination.
    void sistema(const QString& nombre, bool crudo, const QString& url = {}) {
        ajustes_->impresoraTipo = QStringLiteral("SISTEMA");
        ajustes_->impresoraSistemaTicketNombre = nombre;
        ajustes_->impresoraSistemaTicketUrl = url;
        ajustes_->impresoraWindowsDirecto = crudo;
    }
    // No queue service yet counts as 0 jobs. The list keeps cancelled jobs too, so this is how
    // many were queued, not how many are still waiting.
    static int trabajosEnCola() {
        auto* c = buscarSiExiste<ColaImpresionService>();
        return c ? int(c->trabajos.value().size()) : 0;
    }
    // Asks pendientes() and not the size of the list, which would stay above zero after a job has
    // ended as cancelled.
    static bool colaVacia() {
        auto* c = buscarSiExiste<ColaImpresionService>();
        return !c || c->pendientes() == 0;
    }
    static QByteArray pdfCorto() {
        return pruebas::esperar(pdfTiraModelo(58, QStringLiteral("1. Prueba")));
    }

private Q_SLOTS:
    void init() {
        prefs_ = pruebas::reiniciarEntorno();
        // The clock is frozen so that printed times are predictable; pdfDePrueba looks for this
        // very moment in the page text.
        pruebas::instalarRelojFalso(QDateTime(QDate(2026, 12, 15), QTime(9, 5)));
        // Created after reiniciarEntorno() and held by the registry. The pointer is only good
        // until cleanup() empties the registry, and the next init() assigns it again.
        ajustes_ = &Registro::instancia().crear<AppSettingsService>();
        raw_ = std::make_shared<pruebas::ImpresoraRawFalsa>();
        ImpresoraRaw::reemplazar(raw_);
        sistema_ = std::make_shared<pruebas::ImpresionSistemaFalsa>();
        sistema_->lista = {{QStringLiteral("ipp://caja/pos"), QStringLiteral("POS")}};
        ImpresionSistemaPlataforma::reemplazar(sistema_);
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(700, 500);
        ventana_->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
    }
    void cleanup() {
        // A queued job may still be running when the test body ends. Swapping the printers before
        // it finishes would change the destination under it.
        QVERIFY(hastaQue([] { return colaVacia(); }));
        ImpresoraRaw::reemplazar(nullptr);
        ImpresionSistemaPlataforma::reemplazar(nullptr);
        // The window deletes its children, so a notice that is still open goes here, before the
        // registry is emptied.
        ventana_.reset();
        Registro::instancia().limpiar();
    }

    void destino_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("crudo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("red") << "RED" << "" << false << "Red 192.168.1.50:9101";
        QTest::newRow("sistema sin impresora") << "SISTEMA" << "" << false << QStringLiteral(u"Diálogo del sistema");
        // A name made only of spaces counts as no printer, and then asking for raw printing makes
        // no difference: it still ends in the dialog.
        QTest::newRow("crudo sin impresora") << "SISTEMA" << "  " << true << QStringLiteral(u"Diálogo del sistema");
        QTest::newRow("crudo") << "SISTEMA" << " POS " << true << "Directo ESC/POS a POS";
        QTest::newRow("controlador") << "SISTEMA" << "POS" << false << "Directo a POS";
    }
    void destino() {
        QFETCH(QString, tipo);
        QFETCH(QString, nombre);
        QFETCH(bool, crudo);
        QFETCH(QString, esperado);
        ajustes_->impresoraIp = QStringLiteral("192.168.1.50");
        ajustes_->impresoraPuerto = 9101;
        sistema(nombre, crudo);
        // Has to come after sistema(), which sets the type to SISTEMA; the other way round the
        // "red" row would never test the network.
        ajustes_->impresoraTipo = tipo;
        QCOMPARE(ImpresionTicketService().descripcionDestino(), esperado);
    }

    void anchoDePapel_data() {
        QTest::addColumn<int>("guardado");
        QTest::addColumn<int>("ancho");
        QTest::newRow("80") << 80 << 80;
        QTest::newRow("75") << 75 << 58;
        QTest::newRow("58") << 58 << 58;
    }
    void anchoDePapel() {
        QFETCH(int, guardado);
        QFETCH(int, ancho);
        // The saved value must be in the store before restaurarPreferencias() reads it. Only 80
        // stays 80: a saved 75 becomes 58.
        prefs_->ponerEntero(QStringLiteral("app.impresora.ancho_mm"), guardado);
        ajustes_->restaurarPreferencias();
        QCOMPARE(ImpresionTicketService().anchoMm(), ancho);
        // Un valor que no pasó por los ajustes tampoco da otro papel.
        ajustes_->impresoraAnchoMm = guardado;
        QCOMPARE(ImpresionTicketService().anchoMm(), ancho);
    }

    // 256 does not fit in an IPv4 group, so the three entry points must throw the same message
    // before anything reaches the queue.
    void ipInvalidaNoEncola() {
        red(9100, QStringLiteral("192.168.1.256"));
        ImpresionTicketService s;
        const QString esperado = QStringLiteral("Configura la IP de la impresora en Impresoras.");
        QCOMPARE(mensajeDe(s.imprimirPdfTicket(pdfCorto(), QStringLiteral("T1"))), esperado);
        // Forced with true because the drawer setting is off by default; without it the call would
        // return with no pulse and no look at the address.
        QCOMPARE(mensajeDe(s.abrirCajon(true)), esperado);
        QCOMPARE(mensajeDe(s.imprimirPruebaModelos()), esperado);
        QCOMPARE(trabajosEnCola(), 0);
    }

    // Sobre la impresora de bucle local: ESC @, el cabezal, las franjas y el cierre, en
    // un solo trabajo; el papel de 75 mm se imprime como de 58.
    void ticketPorRed() {
        ImpresoraLoopback impresora;
        red(impresora.puerto());
        ajustes_->cabezaFamilia = QStringLiteral("EPSON");
        ajustes_->cabezaDensidad = 2;
        ajustes_->impresoraAnchoMm = 75;
        ImpresionTicketService s;
        const QByteArray pdf = pdfCorto();
        pruebas::esperar(s.imprimirPdfTicket(pdf, QStringLiteral("T1")));
        // The job is already in the list when the await returns, while its bytes may still be on
        // their way.
        QCOMPARE(trabajosEnCola(), 1);
        auto& cola = buscar<ColaImpresionService>();
        QCOMPARE(cola.trabajos.value().first()->destino, QStringLiteral("Red 127.0.0.1:%1").arg(impresora.puerto()));
        QVERIFY(cola.alFallar);
        // The received bytes are complete only once the printer has seen the connection close.
        QVERIFY(hastaQue([&] { return impresora.cerradas() == 1; }));
        const QByteArray cabeza = comandosCabezaImpresora(2, QStringLiteral("EPSON"), 0);
        // With an empty head sequence the comparison below would still pass but say nothing about
        // where those commands go.
        QVERIFY(!cabeza.isEmpty());
        // Drawn for 58 while the setting says 75, so equal bytes prove that the service fell back
        // to the narrower paper.
        const BloquesImpresion franjas = pruebas::esperar(s.franjasRaster(pdf, 58));
        // No cut preference is set here, and a network printer then cuts by default: three lines
        // of feed followed by the cut.
        QByteArray esperado = QByteArray("\x1b\x40", 2) + cabeza + juntar(franjas) + EscPos::avanzar(3) + corte;
        QCOMPARE(impresora.recibido(), esperado);
    }

    // Una venta de dos renglones en papel de 80 mm por red: el trabajo entero, del ESC @ al corte,
    // punto por punto. Es la huella del que sale en Linux; en Windows tiene que salir igual.
    void ticketDeVentaSiempreIgual() {
        ImpresoraLoopback impresora;
        red(impresora.puerto());
        ajustes_->impresoraAnchoMm = 80;
        VentaTicket t;
        t.idVenta = 41;
        t.folio = QStringLiteral("V-41");
        t.tipoDocumento = QStringLiteral("VENTA");
        t.formaPago = QStringLiteral("EFECTIVO");
        t.nombreCliente = QStringLiteral(u"Ferretería Núñez");
        VentaLinea a;
        a.sku = QStringLiteral("BAL-1");
        a.nombreArticulo = QStringLiteral("Balata delantera");
        a.precioUnitario = 250;
        a.cantidad = 2;
        VentaLinea b;
        b.sku = QStringLiteral("ACE-5W30");
        b.nombreArticulo = QStringLiteral(u"Aceite 5W-30 sintético 1 L");
        b.precioUnitario = 189.5;
        b.cantidad = 3;
        t.items = {a, b};
        // 2 × 250 + 3 × 189.5 = 500 + 568.5 = 1068.5, the sum of both lines. The totals are set by
        // hand and must follow any change to the items.
        t.subtotal = t.total = 1068.5;
        const QByteArray pdf = pruebas::esperar(PdfTicketVentaService().generarPdfBytes(t, false, 80));
        ImpresionTicketService s;
        pruebas::esperar(s.imprimirPdfTicket(pdf, QStringLiteral("V-41")));
        QVERIFY(hastaQue([&] { return impresora.cerradas() == 1; }));
        const QByteArray trabajo = impresora.recibido();
        // The size adds up as 32 bands of 3 × 575 + 6 = 1731 bytes, 55392, plus 14: 2 for ESC @, 3
        // and 2 for setting and restoring the line spacing, 3 for the feed and 4 for the cut.
        // Checked before the hash because a wrong size says more: a difference of 1731 is one band
        // more or less.
        QCOMPARE(trabajo.size(), 55406);
        // Any change to the layout, the font or the rasterizer that moves a single dot changes
        // this hash, even when the size stays the same.
        QCOMPARE(QCryptographicHash::hash(trabajo, QCryptographicHash::Sha256).toHex(),
                 QByteArray("4eaae3181faa8674ab5c3dba27098ea6e06b3bb107b0c89a589af7fa53ffedb6"));
    }

    // Impresión cruda pedida sin impresora elegida: va por el sistema (el diálogo).
    void crudoSinImpresoraVaAlSistema() {
        sistema(QString(), true);
        ImpresionTicketService s;
        QCOMPARE(s.descripcionDestino(), QStringLiteral(u"Diálogo del sistema"));
        pruebas::esperar(s.imprimirPdfTicket(pdfCorto(), QStringLiteral("T1")));
        QCOMPARE(trabajosEnCola(), 0);
        QCOMPARE(sistema_->dialogos(), 1);
        // The paper setting is untouched, so the dialog receives the 58 mm roll format.
        QCOMPARE(sistema_->llamadas.first().formato.ancho, formatoPaginaRolloTicket(58).ancho);
        QVERIFY(raw_->trabajos.isEmpty());
    }

    void crudoPorLaColaDelSistema() {
        sistema(QStringLiteral("POS"), true);
        pruebas::esperar(ImpresionTicketService().imprimirPdfTicket(pdfCorto(), QStringLiteral("T1")));
        // Raw tickets are sent by the queue after the await returns, so the fake has to be polled
        // and not read straight away.
        QVERIFY(hastaQue([&] { return raw_->trabajos.size() == 1; }));
        QCOMPARE(raw_->trabajos.first().nombre, QStringLiteral("Nuvra ticket"));
        QCOMPARE(raw_->trabajos.first().impresora, QStringLiteral("POS"));
        QVERIFY(raw_->trabajos.first().datos.startsWith("\x1b\x40"));
    }

    // El corte aparte solo sigue a una impresión directa aceptada; el ajuste del cabezal va
    // antes, en su propio trabajo crudo.
    void corteTrasDirecto_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("acepta");
        QTest::addColumn<bool>("corta");
        QTest::newRow("aceptada") << "ipp://caja/pos" << true << true;
        QTest::newRow("rechazada") << "ipp://caja/pos" << false << false;
        QTest::newRow("diálogo") << "" << true << false;
    }
    // The raw fake records jobs in order of arrival, so comparing the list of names checks both
    // which jobs went out and that the head came before the cut.
    void corteTrasDirecto() {
        QFETCH(QString, url);
        QFETCH(bool, acepta);
        QFETCH(bool, corta);
        sistema(QStringLiteral("POS"), false, url);
        // Set explicitly because a system printer does not cut unless asked; otherwise no row
        // would show a cut.
        ajustes_->impresoraAutocorte = true;
        // A family with commands of its own is needed: GENERAL has none and would send no head
        // job.
        ajustes_->cabezaFamilia = QStringLiteral("POS80");
        sistema_->aceptaDirecto = acepta;
        pruebas::esperar(ImpresionTicketService().imprimirPdfTicket(pdfCorto(), QStringLiteral("T1")));
        QStringList nombres;
        for (const auto& t : raw_->trabajos)
            nombres << t.nombre;
        QStringList esperados{QStringLiteral("Nuvra cabeza")};
        if (corta) esperados << QStringLiteral("Nuvra corte");
        QCOMPARE(nombres, esperados);
        QCOMPARE(raw_->trabajos.first().datos,
                 QByteArray("\x1b\x40", 2) + comandosCabezaImpresora(1, QStringLiteral("POS80"), 0));
        if (corta) QCOMPARE(raw_->trabajos.last().datos, corte);
        // Con largo medido, la impresora recibe el rollo rehecho a su formato.
        QVERIFY(sistema_->llamadas.first().formato.alto < FormatoPaginaImpresion::altoIlimitado);
        QVERIFY(sistema_->llamadas.first().pdf.startsWith("%PDF"));
    }

    // The head adjustment is optional. When its raw job fails the error must not leave
    // imprimirPdfTicket(), where esperar() would rethrow it, and the ticket must still be printed.
    void falloDelCabezalNoDetiene() {
        sistema(QStringLiteral("POS"), false, QStringLiteral("ipp://caja/pos"));
        ajustes_->cabezaFamilia = QStringLiteral("EPSON");
        raw_->fallo = QStringLiteral("WritePrinter falló (error 5)");
        pruebas::esperar(ImpresionTicketService().imprimirPdfTicket(pdfCorto(), QStringLiteral("T1")));
        QCOMPARE(sistema_->directas(), 1);
    }

    // Sheets use their own name and URL settings, apart from the ticket printer. The PDF handed in
    // is a 58 mm strip and yet the format is Letter, 612 × 792 pt (8.5 × 11 in at 72 pt per inch)
    // with 1 in margins, so the page size comes from the call and not from the document.
    void hojaCarta() {
        ajustes_->impresoraSistemaHojaNombre = QStringLiteral("Oficina");
        ajustes_->impresoraSistemaHojaUrl = QStringLiteral("ipp://oficina");
        sistema_->lista << ImpresoraSistema{QStringLiteral("ipp://oficina"), QStringLiteral("Oficina")};
        pruebas::esperar(ImpresionTicketService().imprimirPdfHoja(pdfCorto(), QStringLiteral("Cotización")));
        QCOMPARE(sistema_->directas(), 1);
        const auto& l = sistema_->llamadas.first();
        QCOMPARE(l.impresora.url, QStringLiteral("ipp://oficina"));
        QCOMPARE(l.formato.ancho, 612.0);
        QCOMPARE(l.formato.alto, 792.0);
        QCOMPARE(l.formato.margenIzquierda, 72.0);
        QCOMPARE(l.formato.margenAbajo, 72.0);
    }

    void cajonPorRed() {
        ImpresoraLoopback impresora;
        red(impresora.puerto());
        ajustes_->impresoraAbrirCajon = true;
        // Not forced: it is the setting above that lets the pulse through.
        pruebas::esperar(ImpresionTicketService().abrirCajon());
        QCOMPARE(buscar<ColaImpresionService>().trabajos.value().first()->titulo, QStringLiteral("cajon"));
        QVERIFY(hastaQue([&] { return impresora.cerradas() == 1; }));
        // The pulse travels alone, with no ESC @ before it and no cut after it, so opening the
        // drawer moves no paper.
        QCOMPARE(impresora.recibido(), pulsoCajon);
    }

    void cajonEnSistema() {
        ImpresionTicketService s;
        // Raw printing is off, yet the pulse still goes out as a raw job, since it is bytes and
        // not a page.
        sistema(QStringLiteral("POS"), false);
        pruebas::esperar(s.abrirCajon());
        QVERIFY(raw_->trabajos.isEmpty()); // apagado y sin forzar
        pruebas::esperar(s.abrirCajon(true));
        // Read without polling: on a system printer the pulse skips the queue, as the count of 0
        // below confirms.
        QCOMPARE(raw_->trabajos.size(), 1);
        QCOMPARE(raw_->trabajos.first().nombre, QStringLiteral(u"Nuvra cajón"));
        QCOMPARE(raw_->trabajos.first().datos, pulsoCajon);
        QCOMPARE(trabajosEnCola(), 0);

        sistema(QString(), true);
        QCOMPARE(mensajeDe(s.abrirCajon(true)),
                 QStringLiteral(u"Para abrir el cajón elige la impresora de tickets en Impresoras (app de Windows)."));
        // The setting must be on for this to prove anything. The same missing printer that makes
        // abrirCajon(true) throw has to be silent after a sale is charged.
        ajustes_->impresoraAbrirCajon = true;
        QCOMPARE(mensajeDe(s.abrirCajonTrasCobro()), QString());
    }

    void pdfDePrueba() {
        // The profile has spaces around it and must come out trimmed. On 58 mm paper it gives 28
        // characters per line, not the 32 of the generic profile.
        const QByteArray pdf = pruebas::esperar(
            pdfPrueba(58, QStringLiteral("Red 192.168.1.50:9100"), QStringLiteral(" EPSON_TM_P20 ")));
        const QString texto = pruebas::textoDePagina(pdf);
        QVERIFY2(texto.contains(QStringLiteral(u"Papel 58 mm · 28 caracteres")), qPrintable(texto));
        QVERIFY(texto.contains(QStringLiteral("1234567890123456789012345678")));
        // Finding 28 digits would also succeed on a longer ruler; ruling out 29 fixes its exact
        // length.
        QVERIFY(!texto.contains(QStringLiteral("12345678901234567890123456789")));
        QVERIFY(texto.contains(QStringLiteral("Perfil EPSON_TM_P20")));
        QVERIFY(texto.contains(QStringLiteral("2026-12-15 09:05")));
        QVERIFY(texto.contains(QStringLiteral("Red 192.168.1.50:9100")));
    }

    // La tira de cada familia lleva antes sus comandos y después 2 renglones; un solo
    // trabajo con el cierre del ticket.
    void modelosPorRed() {
        ImpresoraLoopback impresora;
        red(impresora.puerto());
        ajustes_->cabezaDensidad = 2;
        ImpresionTicketService s;
        pruebas::esperar(s.imprimirPruebaModelos());
        auto& cola = buscar<ColaImpresionService>();
        QCOMPARE(cola.trabajos.value().size(), 1);
        QCOMPARE(cola.trabajos.value().first()->titulo, QStringLiteral("prueba_modelos"));
        QVERIFY(hastaQue([&] { return impresora.cerradas() == 1; }));
        // The printer is reset once for the whole job, not before each family.
        QByteArray esperado("\x1b\x40", 2);
        int i = 0;
        // The order of this list is the order on paper, and the strips are numbered from 1.
        for (const QString f : {"GENERAL", "EPSON", "POS80", "TERMICA"}) {
            ++i;
            const QByteArray pdf =
                pruebas::esperar(pdfTiraModelo(58, QStringLiteral("%1. ").arg(i) + etiquetaFamiliaCabeza(f)));
            // GENERAL adds no command bytes, so its part is only the strip and the two-line feed.
            esperado += comandosCabezaImpresora(2, f, 0) + juntar(pruebas::esperar(s.franjasRaster(pdf, 58))) +
                        QByteArray("\x1b\x64\x02", 3);
        }
        // It follows the last strip's own feed of 2, so the paper advances 5 lines before the cut.
        esperado += QByteArray("\x1b\x64\x03", 3) + corte;
        QCOMPARE(impresora.recibido(), esperado);
    }

    // Without a printer the test must refuse and not fall back to the dialog, which an ordinary
    // ticket would open. With one, each family goes out as a job of its own, unlike the single job
    // over the network.
    void modelosSinCanal() {
        sistema(QString(), false);
        ImpresionTicketService s;
        QCOMPARE(mensajeDe(s.imprimirPruebaModelos()),
                 QStringLiteral(u"La prueba de modelos necesita impresora de red, Bluetooth o la impresora de "
                                u"tickets elegida en la app de Windows."));
        QCOMPARE(sistema_->llamadas.size(), 0);

        sistema(QStringLiteral("POS"), false);
        pruebas::esperar(s.imprimirPruebaModelos());
        QStringList trabajos;
        for (const auto& l : sistema_->llamadas)
            trabajos << l.trabajo;
        QCOMPARE(trabajos, (QStringList{"prueba_general", "prueba_epson", "prueba_pos80", "prueba_termica"}));
        // Three heads for four strips, because GENERAL has no commands to send. They are counted
        // by name so that other raw jobs would not add to the figure.
        int cabezas = 0;
        for (const auto& t : raw_->trabajos)
            cabezas += t.nombre == QStringLiteral("Nuvra cabeza");
        QCOMPARE(cabezas, 3);
    }

    // El aviso: el que se imprime, cuántos esperan, y se cierra cuando la cola se vacía.
    void avisoDeLaCola() {
        ImpresoraLoopback impresora;
        red(impresora.puerto());
        ImpresionTicketService s;
        pruebas::esperar(s.abrirCajon(true));
        // Two jobs are needed: one being printed and one behind it, which gives the "1 más en
        // cola" below.
        pruebas::esperar(s.abrirCajon(true));
        AvisoColaImpresion* aviso = avisoColaImpresionAbierto();
        QVERIFY(aviso);
        QCOMPARE(aviso->textoPrincipal(), QStringLiteral("Imprimiendo cajon"));
        QCOMPARE(aviso->textoEnCola(), QStringLiteral(u"1 más en cola"));
        // Asking again while the notice is open must reuse it, not stack a second one on the
        // window.
        mostrarAvisoColaImpresion();
        QCOMPARE(ventana_->findChildren<AvisoColaImpresion*>().size(), 1);
        // Quien escucha su destroyed() (la hoja de estilo de la aplicación, que así lo olvida)
        // lo oye aunque el aviso se haya cerrado antes.
        bool oidoAlBorrarse = false;
        connect(aviso, &QObject::destroyed, this, [&oidoAlBorrarse] { oidoAlBorrarse = true; });
        QPointer<AvisoColaImpresion> vivo = aviso;
        QVERIFY(hastaQue([] { return avisoColaImpresionAbierto() == nullptr; }));
        // Closing and deletion are separate moments: the notice first stops counting as open and
        // is deleted later from the event loop, so each has its own wait.
        QVERIFY(QTest::qWaitFor([vivo] { return !vivo; }));
        QVERIFY(oidoAlBorrarse);
        QCOMPARE(impresora.recibido(), pulsoCajon + pulsoCajon);

        // Sin trabajos activos se cierra en cuanto abre.
        mostrarAvisoColaImpresion();
        QVERIFY(!avisoColaImpresionAbierto());
    }

    // "Cancelar" cancela todo: el que espera no sale y el que se imprimía recibe el cierre
    // ESC/POS en lugar de lo que faltaba.
    void cancelarDesdeElAviso() {
        ImpresoraLoopback impresora;
        red(impresora.puerto());
        ImpresionTicketService s;
        pruebas::esperar(s.imprimirPdfTicket(pdfCorto(), QStringLiteral("T1")));
        // Both calls return once their job is queued, so at the click below the ticket is still in
        // progress and the drawer is waiting.
        pruebas::esperar(s.abrirCajon(true));
        AvisoColaImpresion* aviso = avisoColaImpresionAbierto();
        QVERIFY(aviso);
        // Found by object name, so the visible text of the button can change without breaking the
        // test.
        auto* cancelar = aviso->findChild<QAbstractButton*>(QStringLiteral("cancelarAvisoColaImpresion"));
        QVERIFY(cancelar);
        QTest::mouseClick(cancelar, Qt::LeftButton);
        auto& cola = buscar<ColaImpresionService>();
        QVERIFY(hastaQue([] { return avisoColaImpresionAbierto() == nullptr; }));
        QCOMPARE(cola.trabajos.value().first()->estado.value(), EstadoTrabajoImpresion::cancelado);
        QCOMPARE(cola.trabajos.value().last()->estado.value(), EstadoTrabajoImpresion::cancelado);
        // One connection in all: the cancelled drawer job never opened its own.
        QVERIFY(hastaQue([&] { return impresora.cerradas() == 1; }));
        // Nothing but the closing sequence arrives, not even ESC @: the cancellation came before
        // the first block. The sequence restores the line spacing, feeds and cuts, so the printer
        // is left ready.
        QCOMPARE(impresora.recibido(), cierreCancelacionEscPos());
    }
};

NUVRA_PRUEBA(PruebaImpresionTicket)
#include "prueba_impresion_ticket.moc"
