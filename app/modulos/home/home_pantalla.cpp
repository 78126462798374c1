/*
 * Draws the home tab: a greeting, the sales card, a notice about clients on a tax list and a grid
 * of module cards. Static functions first turn capabilities and controller figures into plain
 * models (tarjetasPara, lineasTarjetaVentas, geometriaRejilla), and the construir methods then
 * turn those models into widgets. The constructor registers each part with its own builder, and a
 * builder empties its container before filling it again, so it can run any number of times. A tap
 * goes out through abrirDestino, a controller route or the summary callback, which is shared by
 * all instances and looked up at the moment of the tap.
 */
#include "modulos/home/home_pantalla.h"

#include "core/auth/app_capacidades.h"
#include "core/diagnostics/app_console_service.h"
#include "core/formato/formato_moneda.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_breakpoints.h"
#include "core/ui/icono_whatsapp.h"
#include "core/ui/marcas_acomodo.h"
#include "core/ui/saludo_segun_hora.h"
#include "core/ui/vigia_tema.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/home/home_controller.h"
#include "modulos/ventas/shell/ventas_shell_navigation.h"
#include "modulos/ventas/shell/ventas_shell_tab.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

namespace nuvra {

namespace {

// Amounts up to this value count as nothing, which absorbs the residue of sums in double: 0.004 is
// treated as zero, while one cent, 0.01, passes. It decides which optional pieces appear and which
// figures are highlighted.
constexpr double kUmbralHome = 0.009;
const QString kSeparadorHome = QStringLiteral("  ·  ");

// Holds the one callback shared by all the screens. Being a static inside a function, it is
// created on first use, so setting it does not depend on the initialization order of other
// globals. It returns a reference because the setter writes through it; the function stays empty
// until then.
HomePantalla::MostrarResumen& mostrarResumenHome() {
    static HomePantalla::MostrarResumen f;
    return f;
}

QLabel* textoHome(const QString& texto, const char* rol, const QString& nombre = {}) {
    auto* l = new QLabel(texto);
    l->setProperty("estiloTexto", QString::fromLatin1(rol));
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    return l;
}

// El acento de un módulo sobre la tarjeta: en el tema oscuro, uno oscuro (gris azulado,
// negro) se aclara lo justo para leerse sobre el fondo de la tarjeta.
QColor acentoLegibleHome(const QColor& acento) {
    const TemaApp& tema = AppTheme::actual();
    return tema.oscuro ? colorLegibleSobre(acento, tema.tarjeta.fondo) : acento;
}

// Una etiqueta de una línea que se corta con "…" al final.
class LineaCortadaHome : public QLabel {
public:
    // The minimum width of 1 and the Ignored horizontal policy let the layout make the label
    // narrower than its text. Otherwise a QLabel asks for the width of the whole line and a long
    // one would push its neighbours out instead of being cut.
    LineaCortadaHome(const QString& texto, const QString& nombre)
        : completo_(texto) {
        setObjectName(nombre);
        setMinimumWidth(1);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(texto);
    }
    QString completo() const { return completo_; }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        // Cuts from completo_ and not from the text on show, which may already be shortened, so
        // the line recovers its words when the label widens again.
        setText(fontMetrics().elidedText(completo_, Qt::ElideRight, width()));
    }

private:
    QString completo_;
};

// Un cuadro de la rejilla: icono con insignia y título, todo un solo toque.
class TarjetaModuloHome : public QFrame {
public:
    // Builds the whole card from the model and keeps nothing of it but the destination; a change
    // in count, accent or size means a new card. The icon box is larger than the icon to leave
    // room for the badge: a compact icon of 28 gets a box of 48 by 36, and one of 34 gets 54 by
    // 42.
    TarjetaModuloHome(const TarjetaHomeModelo& m, bool compacta)
        : destino_(m.destino) {
        setObjectName(QStringLiteral("tarjetaModulo"));
        setProperty("tarjeta", true);
        setAccessibleName(m.titulo);
        setCursor(Qt::PointingHandCursor);
        auto* capa = new QVBoxLayout(this);
        capa->setContentsMargins(6, 8, 6, 6);
        capa->setSpacing(4);
        const int px = compacta ? 28 : 34;
        auto* marcoIcono = new QWidget;
        marcoIcono->setFixedSize(px + 20, px + 8);
        QWidget* icono = nullptr;
        if (m.iconoWhatsapp) {
            icono = new IconoWhatsapp(px, m.acento, marcoIcono);
        } else {
            auto* l = new QLabel(marcoIcono);
            l->setPixmap(iconoMaterial(m.icono, acentoLegibleHome(m.acento), px).pixmap(px, px));
            icono = l;
        }
        icono->setGeometry(10, 4, px, px);
        // The count is a qint64 and is capped at 1000 before narrowing to int, so a huge value
        // cannot overflow. The cap stays above the limit of 99 passed here, so it does not alter
        // which side of that limit a count falls on. An empty text means no badge.
        const QString insignia = textoInsigniaConteo(int(std::min<qint64>(m.cuenta, 1000)), 99);
        if (!insignia.isEmpty()) {
            auto* b = new QLabel(insignia, marcoIcono);
            b->setObjectName(QStringLiteral("insigniaTarjeta"));
            marcarEncimaDeHermanos(b);
            b->setAlignment(Qt::AlignCenter);
            const auto& c = AppTheme::actual().colores;
            b->setStyleSheet(QStringLiteral("background-color: %1; color: %2; border-radius: 8px; "
                                            "font-size: 10px; font-weight: 700; padding: 0px 4px;")
                                 .arg(c.error.name(), c.onError.name()));
            b->adjustSize();
            // At least 16 wide, so a single digit does not become a sliver, and aligned to the
            // right edge of the box. In a compact card a badge of 16 covers x from 32 to 48 and
            // the icon from 10 to 38, so they overlap by 6 pixels.
            const int ancho = std::max(16, b->sizeHint().width());
            b->setGeometry(marcoIcono->width() - ancho, 0, ancho, 16);
        }
        capa->addWidget(marcoIcono, 0, Qt::AlignHCenter);
        auto* titulo = new QLabel(m.titulo);
        titulo->setObjectName(QStringLiteral("tituloTarjeta"));
        titulo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        titulo->setWordWrap(true);
        titulo->setStyleSheet(QStringLiteral("font-weight: 600;"));
        // Room for two lines of title plus 2 pixels. The grid fixes the height of the card, so a
        // longer title is clipped rather than making its card grow.
        titulo->setMaximumHeight(titulo->fontMetrics().lineSpacing() * 2 + 2);
        capa->addWidget(titulo, 1);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The release counts when it falls inside the card, so dragging the pointer out before
        // letting go cancels the tap.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
            HomePantalla::abrirDestino(destino_);
            return;
        }
        QFrame::mouseReleaseEvent(e);
    }

private:
    QString destino_;
};

// La tarjeta de ventas: toda ella abre el resumen.
class TarjetaVentasHome : public QFrame {
public:
    // The object name set here is a starting value: construirAvisoSat_ reuses this class for its
    // notice and replaces the name, because its style sheet selects by it. An empty callback is
    // accepted and the tap then does nothing.
    explicit TarjetaVentasHome(std::function<void()> alTocar)
        : alTocar_(std::move(alTocar)) {
        setObjectName(QStringLiteral("tarjetaVentas"));
        setProperty("tarjeta", true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && alTocar_) alTocar_();
    }

private:
    std::function<void()> alTocar_;
};

} // namespace

// Coloca las tarjetas en columnas según el ancho, con la separación fija.
class RejillaTarjetasHome : public QWidget {
public:
    RejillaTarjetasHome() { setObjectName(QStringLiteral("rejillaTarjetas")); }

    // Replaces all the cards. The old ones go with deleteLater because this can run inside the
    // grid's own resizeEvent, and the list is cleared at once so that colocar handles just the new
    // ones.
    void ponerTarjetas(const QList<TarjetaHomeModelo>& modelos) {
        for (auto* t : tarjetas_)
            t->deleteLater();
        tarjetas_.clear();
        const bool compacta = HomePantalla::geometriaRejilla(width()).compacta;
        for (const auto& m : modelos) {
            auto* t = new TarjetaModuloHome(m, compacta);
            t->setParent(this);
            // A child added to a parent that is already visible stays hidden until it is shown, so
            // without this the cards of a later rebuild would not appear.
            t->show();
            tarjetas_.append(t);
        }
        compacta_ = compacta;
        colocar();
    }
    bool hasHeightForWidth() const override { return true; }
    // Rows are the card count divided by the columns, rounded up: 10 cards in 3 columns give (10 +
    // 2) / 3 = 4 rows and 3 gaps between them. With no cards the division gives 0 and so does the
    // height, which avoids counting a negative gap.
    int heightForWidth(int ancho) const override {
        const auto g = HomePantalla::geometriaRejilla(ancho);
        const int filas = (int(tarjetas_.size()) + g.columnas - 1) / g.columnas;
        return filas <= 0 ? 0 : int(std::ceil(filas * g.altoCelda + (filas - 1) * HomePantalla::separacion));
    }
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }

    std::function<void()> alCambiarCompacta;

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        // Crossing the compact limit changes the icon size, which is fixed when a card is built,
        // so moving the cards is not enough and new ones are requested. It returns at once because
        // the rebuild ends in ponerTarjetas, which already places them. Without a callback the
        // existing cards are just placed again.
        if (HomePantalla::geometriaRejilla(width()).compacta != compacta_ && alCambiarCompacta) {
            alCambiarCompacta();
            return;
        }
        colocar();
    }

private:
    void colocar() {
        const auto g = HomePantalla::geometriaRejilla(width());
        for (int i = 0; i < tarjetas_.size(); ++i) {
            const int fila = i / g.columnas;
            const int col = i % g.columnas;
            // Each position is worked out in double from the index and rounded at the end, so
            // rounding errors do not pile up along a row. With 3 columns, card 7 falls in row 2,
            // column 1, both counted from zero.
            const double x = col * (g.anchoCelda + HomePantalla::separacion);
            const double y = fila * (g.altoCelda + HomePantalla::separacion);
            tarjetas_[i]->setGeometry(QRectF(x, y, g.anchoCelda, g.altoCelda).toRect());
        }
        // The cards are placed by hand, with no layout to report their size, so the height they
        // need is set here. Without it the column could squeeze the grid instead of letting the
        // page scroll. It depends on the width alone, so setting it during a resize settles.
        setMinimumHeight(heightForWidth(width()));
    }

    QList<QWidget*> tarjetas_;
    // The size the present cards were built with, not the one the current width asks for;
    // resizeEvent compares the two to detect the change.
    bool compacta_ = false;
};

// Replaces the previous callback for screens already open too, since they look it up on each tap.
// While none is set, tapping the sales card just leaves a warning in the console, if that service
// is registered.
void HomePantalla::ponerMostrarResumenVentasHoy(MostrarResumen mostrar) {
    mostrarResumenHome() = std::move(mostrar);
}

// The order of the calls below is the order of the cards on screen. It depends on nothing but its
// arguments, and the two counts reach just the licence and warranty cards. A destination is either
// a route or one of the "tab:" texts that abrirDestino recognises, so a new tab needs a branch
// there as well.
QList<TarjetaHomeModelo> HomePantalla::tarjetasPara(const AppCapacidades& c, qint64 licencias,
                                                    qint64 garantias) {
    const auto t = [&c](const char* codigo) { return c.tiene(QString::fromLatin1(codigo)); };
    QList<TarjetaHomeModelo> r;
    // The accents are written as 0xRRGGBB with no alpha. QColor::fromRgb ignores the alpha byte
    // and gives an opaque color: 0x1E88E5 becomes red 30, green 136, blue 229. Reading them with
    // alpha would make them transparent.
    const auto agregar = [&r](bool mostrar, const QString& titulo, const QString& icono, QRgb acento,
                              const QString& destino, qint64 cuenta = 0, bool whatsapp = false) {
        if (mostrar)
            r.append(TarjetaHomeModelo{titulo, icono, QColor::fromRgb(acento), destino, cuenta, whatsapp});
    };
    agregar(t("mod.clientes") || t("pag.clientes.listar"), QStringLiteral("Clientes"),
            QStringLiteral("groups"), 0x1E88E5, QStringLiteral("/menu-principal-clientes"));
    agregar(c.puedeVerLicencias(), QStringLiteral("Licencias"), QStringLiteral("vpn_key"), 0x6D4C41,
            QStringLiteral("/menu-principal-licencias"), licencias);
    agregar(t("mod.crm") || t("pag.crm.agenda"), QStringLiteral("Agenda CRM"),
            QStringLiteral("event_available"), 0x8E24AA, QStringLiteral("/crm-agenda"));
    agregar(t("pag.crm.hojas") || t("mod.crm"), QStringLiteral("Hojas de trabajo"),
            QStringLiteral("assignment"), 0x5E35B1, QStringLiteral("/hojas-trabajo"));
    agregar(c.puedeVerTareas(), QStringLiteral("Tareas"), QStringLiteral("checklist"), 0x3949AB,
            QStringLiteral("/crm-tareas"));
    agregar(t("mod.monitoreo"), QStringLiteral("Monitoreo"), QStringLiteral("my_location"), 0xE53935,
            QStringLiteral("/crm-monitoreo"));
    agregar(c.puedeVerFlota(), QStringLiteral("Flota"), QStringLiteral("local_shipping"), 0x00897B,
            QStringLiteral("/flota"));
    agregar(t("mod.dispositivos") || t("pag.dispositivos.sesiones"), QStringLiteral("Dispositivos"),
            QStringLiteral("devices"), 0x546E7A, QStringLiteral("/sesiones-dispositivos"));
    agregar(t("pag.ventas.crear"), QStringLiteral("Nueva Venta"), QStringLiteral("shopping_cart"), 0x43A047,
            QStringLiteral("tab:crear"));
    agregar(c.puedeTabVenta(), QStringLiteral("Historial de ventas"), QStringLiteral("history"), 0x00ACC1,
            QStringLiteral("tab:venta"));
    agregar(c.puedeVerTodasVentas(), QStringLiteral("Historial de cortes"), QStringLiteral("point_of_sale"),
            0xF4511E, QStringLiteral("/historial-cortes"));
    agregar(t("pag.ventas.cobranza") || t("mod.cobranza") || c.puedeCobranza(), QStringLiteral("Cobranza"),
            QStringLiteral("payments"), 0x2E7D32, QStringLiteral("/cobranza"));
    agregar(c.puedeVerDeudas(), QStringLiteral("Deudas"), QStringLiteral("account_balance_wallet"), 0xC62828,
            QStringLiteral("/deudas"));
    agregar(c.puedeVerAhorros(), QStringLiteral("Ahorros"), QStringLiteral("savings"), 0xD81B60,
            QStringLiteral("/ahorros"));
    agregar(t("mod.articulos") || t("pag.articulos.listar"), QStringLiteral("Productos"),
            QStringLiteral("inventory_2"), 0xFB8C00, QStringLiteral("tab:productos"));
    agregar(c.puedeVerAlmacen(), QStringLiteral("Almacén"), QStringLiteral("warehouse"), 0x795548,
            QStringLiteral("/menu-almacen"));
    agregar(t("mod.reportes") || t("pag.reportes.menu"), QStringLiteral("Reportes"),
            QStringLiteral("bar_chart"), 0x3949AB, QStringLiteral("/menu-reportes"));
    agregar(c.puedeListarProveedores(), QStringLiteral("Proveedores"), QStringLiteral("local_shipping"),
            0x6D4C41, QStringLiteral("/menu-principal-proveedores"));
    agregar(c.puedeVerGarantiasComposturas(), QStringLiteral("Garantías Composturas"),
            QStringLiteral("build"), 0x757575, QStringLiteral("/listar-garantias-composturas"), garantias);
    agregar(c.puedeVerDatosEmpresa(), QStringLiteral("Datos de empresa"), QStringLiteral("business"),
            0x1565C0, QStringLiteral("/datos-empresa"));
    // The one card without a capability condition, so the list is never empty, even for a user
    // with no capabilities.
    agregar(true, QStringLiteral("Configuración"), QStringLiteral("settings"), 0x607D8B,
            QStringLiteral("/configuracion"));
    agregar(t("pag.ventas.crear") || t("mod.config"), QStringLiteral("Impresoras"), QStringLiteral("print"),
            0x455A64, QStringLiteral("/modulo-impresoras-bluetooth"));
    agregar(c.puedeImprimirEtiquetas(), QStringLiteral("Etiquetas"), QStringLiteral("qr_code_2"), 0x000000,
            QStringLiteral("/etiquetas"));
    agregar(c.puedeVerEtiquetasCable(), QStringLiteral("Etiquetas de cable"), QStringLiteral("cable"),
            0x00838F, QStringLiteral("/etiquetas-cable"));
    agregar(c.puedeTabProductos() || t("pag.ventas.crear"), QStringLiteral("Lector"),
            QStringLiteral("qr_code_scanner"), 0x5D4037, QStringLiteral("/lector-codigo"));
    agregar(c.puedeUsuarios(), QStringLiteral("Usuarios"), QStringLiteral("manage_accounts"), 0x283593,
            QStringLiteral("/administracion-usuarios"));
    // The last argument makes the card draw IconoWhatsapp with the accent as it is, so the icon
    // name "chat" is not used. The 0 is written out just to reach that argument.
    agregar(t("mod.whatsapp") || t("pag.whatsapp.config"), QStringLiteral("WhatsApp"), QStringLiteral("chat"),
            0x25D366, QStringLiteral("/configuracion-whatsapp"), 0, true);
    agregar(t("mod.correo") || t("pag.correo.config"), QStringLiteral("Correo"), QStringLiteral("email"),
            0xE65100, QStringLiteral("/configuracion-email"));
    return r;
}

bool HomePantalla::tarjetaVentasVisible(const AppCapacidades& c) {
    return c.puedeTabVenta() || c.puedeCobranza();
}

// The figures for handing over come from the team when the user may see all sales and the team
// summary has arrived; otherwise, also while it is still missing, from the user's own cash. The
// header, the total and the breakdown use the same properties in both cases.
LineasTarjetaVentas HomePantalla::lineasTarjetaVentas(const HomeController& c) {
    LineasTarjetaVentas l;
    const auto equipo = c.cajaEquipo.value();
    const bool vistaEquipo = c.capacidades.value().puedeVerTodasVentas() && equipo.has_value();
    double entregado, reserva, pagos, ahorro, pendiente;
    QStringList cobros;
    if (vistaEquipo) {
        const auto& t = equipo->totales;
        entregado = t.entregado;
        reserva = t.reserva;
        pagos = t.pagosDeuda;
        ahorro = t.ahorroDepositosCaja - t.ahorroRetirosCaja;
        pendiente = t.pendiente;
        // At most the first four users, in the order received, to keep the line short; mid copes
        // with a shorter list.
        for (const auto& u : equipo->porUsuario.mid(0, 4))
            cobros << u.etiquetaCorta() + u' ' + formatoMoneda(u.pendiente);
    } else {
        entregado = c.cajaEntregado.value();
        reserva = c.cajaReserva.value();
        pagos = c.cajaPagosDeuda.value();
        ahorro = c.cajaAhorroNeto.value();
        pendiente = c.cajaPendiente.value();
        for (const auto& u : c.cobradoresHoy.value())
            cobros << u.etiquetaCorta() + u' ' + formatoMoneda(u.cobrado);
    }
    const QString textoCobros =
        cobros.isEmpty() ? (vistaEquipo ? QStringLiteral("Sin cobros") : QStringLiteral("Sin cobros contado"))
                         : cobros.join(kSeparadorHome);
    // Read once and used for both the headline total and the "Real" line, so the two cannot
    // differ.
    const double real = c.totalCobradoEfectivoHoy();
    l.encabezado = QStringLiteral("Ventas del último corte · ") +
                   QString::number(c.totalDocumentosHoy.value()) + QStringLiteral(" doc.");
    l.total = formatoMoneda(real);
    l.desglose = QStringLiteral("Contado ") + formatoMoneda(c.totalContadoHoy.value()) +
                 QStringLiteral("  ·  Crédito ") + formatoMoneda(c.totalCreditoHoy.value()) +
                 QStringLiteral("  ·  Abonos ") + formatoMoneda(c.totalAbonosHoy());
    l.cobros = textoCobros + QStringLiteral("  ·  Ent. ") + formatoMoneda(entregado) +
               QStringLiteral("  ·  Res. ") + formatoMoneda(reserva);
    if (pagos > kUmbralHome) l.cobros += QStringLiteral("  ·  Pagos ") + formatoMoneda(pagos);
    // Savings are a net amount and may be negative, hence the absolute value: deposits of 200 and
    // withdrawals of 500 give -300, which is shown. Payments are compared without it, so a
    // negative amount would be left out.
    if (std::abs(ahorro) > kUmbralHome) l.cobros += QStringLiteral("  ·  Ahorro ") + formatoMoneda(ahorro);
    l.real = QStringLiteral("Real ") + formatoMoneda(real);
    // The text is produced in any case; this flag and pendientePresente just choose between
    // highlighted and muted style. A negative amount counts as not present.
    l.realPresente = real > kUmbralHome;
    l.aEntregar = QStringLiteral("A entregar ") + formatoMoneda(pendiente);
    l.pendientePresente = pendiente > kUmbralHome;
    return l;
}

// Up to 767 wide, that limit included, there are 3 columns whatever the width; above it, as many
// as keep each cell within the maximum width. Heights follow from the width, so cells come out
// slightly wider than tall: a compact cell of 108 is 100 high.
GeometriaRejillaHome HomePantalla::geometriaRejilla(double ancho) {
    GeometriaRejillaHome g;
    ancho = std::max(1.0, ancho);
    g.compacta = ancho <= 767;
    if (g.compacta) {
        g.columnas = 3;
        g.anchoCelda = (ancho - 2 * separacion) / 3;
        g.altoCelda = g.anchoCelda / 1.08;
        return g;
    }
    // n cells and n - 1 gaps fill the width, so cells within the maximum need n of at least (width
    // + gap) / (maximum + gap), rounded up. As an illustration, a gap of 10 and a maximum of 140
    // in a width of 890 give 900 / 150 = 6 columns of exactly 140.
    g.columnas = std::max(1, int(std::ceil((ancho + separacion) / (anchoMaximoCelda + separacion))));
    g.anchoCelda = (ancho - (g.columnas - 1) * separacion) / g.columnas;
    g.altoCelda = g.anchoCelda / 1.05;
    return g;
}

// Three exact texts switch tabs in the sales shell and anything else is opened as a route,
// including a "tab:" text that is not listed here.
void HomePantalla::abrirDestino(const QString& destino) {
    if (destino == u"tab:crear") {
        VentasShellNavigation::irATab(VentasShellTab::crearVenta);
    } else if (destino == u"tab:venta") {
        VentasShellNavigation::irATab(VentasShellTab::venta);
    } else if (destino == u"tab:productos") {
        VentasShellNavigation::irATab(VentasShellTab::productos);
    } else {
        HomeController::abrirRuta(destino);
    }
}

HomePantalla::HomePantalla(bool embebido, QWidget* parent)
    : QWidget(parent) {
    Q_UNUSED(embebido);
    setObjectName(QStringLiteral("homePantalla"));
    c_ = buscarSiExiste<HomeController>();
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    auto* desplazable = new QScrollArea;
    desplazable->setObjectName(QStringLiteral("desplazableHome"));
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    capa->addWidget(desplazable);
    auto* lienzo = new QWidget;
    auto* fila = new QHBoxLayout(lienzo);
    fila->setContentsMargins(12, 8, 12, 12);
    // Created before the early return for a missing controller, because acomodarAncho_ uses it on
    // each resize, with or without a controller.
    contenido_ = new QWidget;
    fila->addWidget(contenido_, 0, Qt::AlignTop | Qt::AlignHCenter);
    desplazable->setWidget(lienzo);
    // Without a controller the screen stays as an empty scrollable frame. The builders use c_
    // without checking it, so none of them may be registered in that case.
    if (!c_) return;
    auto* columna = new QVBoxLayout(contenido_);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(8);
    encabezado_ = new QWidget;
    ventas_ = new QWidget;
    avisoSat_ = new QWidget;
    for (QWidget* w : {encabezado_, ventas_, avisoSat_}) {
        // Each container gets its layout here, once. vaciarCapaHome and the builders call layout()
        // directly and would fail on a container that had none.
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        columna->addWidget(w);
    }
    rejilla_ = new RejillaTarjetasHome;
    // The grid does not keep the models, so when it needs cards of another size it asks the screen
    // to derive them again from the controller.
    rejilla_->alCambiarCompacta = [this] { construirRejilla_(); };
    columna->addWidget(rejilla_);
    columna->addStretch(1);
    parteReactiva(encabezado_, [this] { construirEncabezado_(); });
    parteReactiva(ventas_, [this] { construirTarjetaVentas_(); });
    parteReactiva(avisoSat_, [this] { construirAvisoSat_(); });
    parteReactiva(rejilla_, [this] { construirRejilla_(); });
    // El título y los iconos de las tarjetas llevan colores del tema: se rehacen con él.
    alCambiarTema(this, [this] {
        construirEncabezado_();
        construirRejilla_();
    });
}

void HomePantalla::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    acomodarAncho_();
}

// The 24 are the left and right margins of 12 around the content. The scroll bar is discounted
// even when hidden; otherwise its appearance would narrow the content, change the heights and
// could make it come and go. With a width of 1000 and a bar of 16, 960 remain.
void HomePantalla::acomodarAncho_() {
    // Sin la barra de desplazamiento vertical, que siempre puede aparecer.
    const int disponible = std::max(1, width() - 24 - style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    contenido_->setFixedWidth(int(AppBreakpoints::anchoContenidoMaximo(disponible)));
}

namespace {
// takeAt hands over ownership of the item, so it is deleted here, while its widget waits for the
// event loop in case one of its events is still running. Widgets inside a nested layout would not
// be reached, so each builder adds a single widget that holds everything else.
void vaciarCapaHome(QWidget* w) {
    while (QLayoutItem* item = w->layout()->takeAt(0)) {
        if (QWidget* hijo = item->widget()) hijo->deleteLater();
        delete item;
    }
}
} // namespace

void HomePantalla::construirEncabezado_() {
    vaciarCapaHome(encabezado_);
    auto* fila = new QWidget;
    auto* h = new QHBoxLayout(fila);
    h->setContentsMargins(4, 4, 4, 0);
    auto* marca = textoHome(QStringLiteral("Nuvra"), "titularPequeno", QStringLiteral("marcaNuvra"));
    marca->setStyleSheet(
        QStringLiteral("font-weight: 700; color: %1;").arg(AppColors::tituloSegunTema().name()));
    auto* saludo =
        textoHome(saludoSegunHora(c_->nombreUsuario.value()), "tituloMediano", QStringLiteral("saludo"));
    saludo->setStyleSheet(QStringLiteral("font-weight: 600;"));
    saludo->setWordWrap(true);
    h->addWidget(marca);
    h->addSpacing(8);
    h->addWidget(saludo, 1);
    encabezado_->layout()->addWidget(fila);
}

void HomePantalla::construirTarjetaVentas_() {
    vaciarCapaHome(ventas_);
    const AppCapacidades caps = c_->capacidades.value();
    if (!tarjetaVentasVisible(caps)) {
        // Hidden rather than left empty, so the column does not keep its spacing. Capabilities can
        // change after the screen is built, which is why the path below makes it visible again.
        ventas_->setVisible(false);
        return;
    }
    ventas_->setVisible(true);
    const LineasTarjetaVentas l = lineasTarjetaVentas(*c_);
    // A weak pointer, because the controller is removed when the session closes and the card may
    // still be there; a tap then does nothing.
    QPointer<HomeController> c = c_;
    auto* tarjeta = new TarjetaVentasHome([this, c] {
        if (!c) return;
        if (mostrarResumenHome()) {
            mostrarResumenHome()(this, *c);
        } else if (auto* consola = buscarSiExiste<AppConsoleService>()) {
            consola->registrarWarning(QStringLiteral("El resumen de ventas del día aún no está disponible."),
                                      QStringLiteral("Inicio"));
        }
    });
    auto* v = new QVBoxLayout(tarjeta);
    v->setContentsMargins(14, 10, 14, 10);
    v->setSpacing(2);
    const auto& colores = AppTheme::actual().colores;
    const QString apagado = colores.onSurfaceVariant.name();

    auto* primera = new QHBoxLayout;
    // This label takes the leftover width and is the one that gets cut; the total and the arrow
    // keep their natural size, so the amount stays readable on a narrow screen.
    auto* encabezado = new LineaCortadaHome(l.encabezado, QStringLiteral("lineaEncabezadoVentas"));
    encabezado->setStyleSheet(QStringLiteral("font-weight: 600;"));
    auto* total = new QLabel(l.total);
    total->setObjectName(QStringLiteral("totalVentas"));
    total->setStyleSheet(QStringLiteral("font-weight: 700;"));
    auto* chevron = new QLabel;
    chevron->setPixmap(
        iconoMaterial(QStringLiteral("chevron_right"), colores.onSurfaceVariant, 18).pixmap(18, 18));
    primera->addWidget(encabezado, 1);
    primera->addWidget(total);
    primera->addWidget(chevron);
    v->addLayout(primera);

    for (const auto& [texto, nombre] : {std::pair{l.desglose, QStringLiteral("lineaDesglose")},
                                        std::pair{l.cobros, QStringLiteral("lineaCobros")}}) {
        auto* linea = new LineaCortadaHome(texto, nombre);
        linea->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(apagado));
        v->addWidget(linea);
    }

    auto* ultima = new QHBoxLayout;
    auto* real = new QLabel(l.real);
    real->setObjectName(QStringLiteral("lineaReal"));
    real->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;")
                            .arg(l.realPresente ? colores.onSurface.name() : apagado));
    auto* entregar = new QLabel(l.aEntregar);
    entregar->setObjectName(QStringLiteral("lineaAEntregar"));
    entregar->setStyleSheet(l.pendientePresente
                                ? QStringLiteral("font-weight: 700; color: %1;").arg(colores.primary.name())
                                : QStringLiteral("color: %1;").arg(apagado));
    ultima->addWidget(real, 1);
    ultima->addWidget(entregar);
    v->addLayout(ultima);
    ventas_->layout()->addWidget(tarjeta);
}

void HomePantalla::construirAvisoSat_() {
    vaciarCapaHome(avisoSat_);
    const AppCapacidades caps = c_->capacidades.value();
    const auto alertas = c_->alertasListaSat.value();
    const bool clientes =
        caps.tiene(QStringLiteral("mod.clientes")) || caps.tiene(QStringLiteral("pag.clientes.listar"));
    // The same condition that shows the Clientes card, since the notice opens the client list.
    // With nothing to warn about a strip of 4 pixels remains, which with the column spacing of 8
    // on each side leaves 20 between the sales card and the grid.
    if (!clientes || alertas.isEmpty()) {
        auto* hueco = new QWidget;
        hueco->setFixedHeight(4);
        avisoSat_->layout()->addWidget(hueco);
        return;
    }
    const auto& colores = AppTheme::actual().colores;
    auto* tarjeta =
        new TarjetaVentasHome([] { HomeController::abrirRuta(QStringLiteral("/listar-clientes")); });
    // The style sheet below selects by this name, which keeps its background on the card and off
    // the labels inside it.
    tarjeta->setObjectName(QStringLiteral("avisoListaSat"));
    tarjeta->setStyleSheet(
        QStringLiteral("QFrame#avisoListaSat { background-color: %1; border-radius: 12px; }"
                       "QFrame#avisoListaSat QLabel { color: %2; }")
            .arg(colores.errorContainer.name(), colores.onErrorContainer.name()));
    auto* h = new QHBoxLayout(tarjeta);
    h->setContentsMargins(12, 8, 12, 8);
    auto* icono = new QLabel;
    icono->setPixmap(iconoMaterial(QStringLiteral("gpp_maybe"), colores.onErrorContainer, 24).pixmap(24, 24));
    h->addWidget(icono, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    auto* titulo = new QLabel(QStringLiteral("RFC en lista SAT (") + QString::number(alertas.size()) + u')');
    titulo->setObjectName(QStringLiteral("tituloAvisoSat"));
    titulo->setStyleSheet(QStringLiteral("font-weight: 700;"));
    // The list has at least one element here, thanks to the return above. Just the first client is
    // named and the title carries the count: with 3 alerts it reads "(3)" above a single name.
    const auto& primera = alertas.first();
    auto* linea = new QLabel(primera.nombreCliente + QStringLiteral(" · ") + primera.rfcCliente +
                             QStringLiteral(". No facturar ni vender a crédito. Revise el caso."));
    linea->setObjectName(QStringLiteral("lineaAvisoSat"));
    linea->setWordWrap(true);
    textos->addWidget(titulo);
    textos->addWidget(linea);
    h->addLayout(textos, 1);
    avisoSat_->layout()->addWidget(tarjeta);
}

// Reached from the reactive registration, from a theme change and from the grid itself when it
// crosses the compact limit. It derives all the cards again each time, so no count or permission
// from an earlier build survives.
void HomePantalla::construirRejilla_() {
    const auto licencias = c_->alertasLicencias.value();
    const auto garantias = c_->garantiasVencidas.value();
    rejilla_->ponerTarjetas(tarjetasPara(c_->capacidades.value(), licencias.total, garantias.total));
}

} // namespace nuvra
