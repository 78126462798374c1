/*
 * Shows one client's CRM record as seven tabs over the state held by the controller. The screen
 * watches the controller's properties, turns its lists into rows through the functions in
 * crm_expediente_filas, and hands those rows to list models painted by a shared delegate. Taps
 * travel the other way: row, then index in the controller's list, then a controller action started
 * with lanzar. The tab index ties everything together, so titles, pages and the Pestana
 * enumeration must keep the same order. Two dialogs for new follow-ups and new work sheets are
 * offered as coroutines that give no value when dismissed.
 */
#include "modulos/crm/expediente/crm_expediente_pantalla.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_bar_accion_principal.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/capa_dialogo.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/modelo_lista.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/crm/expediente/crm_expediente_controller.h"
#include "modulos/crm/expediente/crm_expediente_filas.h"
#include "modulos/crm/widgets/badge_tipo_hoja_trabajo.h"
#include "modulos/ventas/historial_ventas/historial_cinta_vista.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPantallaExpediente = QStringLiteral("CrmExpedientePantalla");
// Shared by sizeHint, paint and enMenu. Changing it in just one of them would clip text or move
// the menu's touch zone away from its icon.
constexpr int kMargenFilaExpediente = 12;
constexpr int kMenuFilaExpediente = 40;

// The position of each title is its tab number, so the order must match the Pestana enumeration
// and the count must match kPestanas, which the keyboard shortcuts use to wrap around.
const QStringList& titulosPestanasExpediente() {
    static const QStringList t{QStringLiteral("Resumen"), QStringLiteral("Ventas"), QStringLiteral("Seguimientos"),
                               QStringLiteral("Agenda"), QStringLiteral("Servicios"), QStringLiteral("Abonos"),
                               QStringLiteral("Cinta")};
    return t;
}

} // namespace

class ModeloFilasExpediente : public ModeloLista<FilaExpediente> {
public:
    using ModeloLista::ModeloLista;

protected:
    // Only text for display and accessibility goes out through roles. The delegate takes the whole
    // record through registroDeFila, so icons, amounts and flags need no role here.
    QVariant dato(const FilaExpediente& f, int rol) const override {
        if (rol == Qt::DisplayRole) return f.titulo;
        if (rol == Qt::AccessibleDescriptionRole) return f.subtitulo.join(u'\n');
        return {};
    }
};

namespace {

// Pinta las tarjetas del expediente: icono o píldora de tipo, título, subtítulo en renglones,
// y a la derecha el monto, el conteo, la flecha o el menú.
class DelegadoFilaExpediente : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // An index without a record gives a default row: an empty card with indice -1, which the
    // painting code can handle like any other.
    static FilaExpediente fila(const QModelIndex& i) {
        return registroDeFila<FilaExpediente>(i).value_or(FilaExpediente{});
    }

    // Must count exactly the lines that paint draws, that is, the ones that are not blank. The
    // minimum of one keeps rows without a subtitle as tall as those with a single line.
    static int renglones(const FilaExpediente& f) {
        int n = 0;
        for (const QString& s : f.subtitulo)
            if (!s.trimmed().isEmpty()) ++n;
        return std::max(1, n);
    }

    // The height mirrors the steps of paint, so both must change together. With a 16 px font
    // height and two subtitle lines, a card needs 16 + 32 + 24 = 72, plus 8 for the gap around it:
    // 80. A row with a sheet type adds 26 plus one line for its badge. The width is 0 because the
    // height does not depend on it: long texts are elided, not wrapped.
    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        const FilaExpediente& f = fila(i);
        const QFontMetrics m(op.font);
        if (f.tipo == FilaExpediente::encabezado) return {0, m.height() + 20};
        int alto = m.height() + renglones(f) * m.height() + 2 * kMargenFilaExpediente;
        if (!f.tipoHoja.isEmpty()) alto += 26 + m.height();
        if (f.tipo == FilaExpediente::compacta) return {0, alto};
        return {0, alto + 8};
    }

    // Space is handed out from the outside in: the icon pushes the left edge, the arrow or menu
    // and then the amount pull in the right edge, and title and subtitle get what remains.
    // Headings take a separate path and leave early.
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        const FilaExpediente& f = fila(i);
        const auto& col = AppTheme::actual().colores;
        p->save();
        QRect r = op.rect;
        QFont negrita = op.font;
        negrita.setBold(true);
        if (f.tipo == FilaExpediente::encabezado) {
            const QRect icono(r.left() + kMargenFilaExpediente, r.center().y() - 10, 20, 20);
            iconoMaterial(f.icono, col.primary, 20).paint(p, icono);
            p->setFont(negrita);
            p->setPen(col.primary);
            const QRect texto(icono.right() + 8, r.top(), r.width() - 120, r.height());
            p->drawText(texto, Qt::AlignVCenter | Qt::AlignLeft,
                        QFontMetrics(negrita).elidedText(f.titulo, Qt::ElideRight, texto.width()));
            p->setPen(col.onSurfaceVariant);
            p->drawText(r.adjusted(0, 0, -kMargenFilaExpediente, 0), Qt::AlignVCenter | Qt::AlignRight, f.derecha);
            // This early exit needs its own restore to pair with the save above; otherwise the
            // bold font and the colour would leak into the next rows.
            p->restore();
            return;
        }
        if (f.tipo == FilaExpediente::compacta) {
            p->setPen(col.outlineVariant);
            p->drawLine(r.bottomLeft(), r.bottomRight());
        } else {
            // The 4 px taken off above and below are the 8 that sizeHint adds for cards. Compact
            // rows keep the full rectangle and are separated by a line instead.
            r.adjust(kMargenFilaExpediente, 4, -kMargenFilaExpediente, -4);
            pintarTarjetaDeLista(p, r, false);
        }
        const QFontMetrics m(op.font);
        int x = r.left() + kMargenFilaExpediente;
        // Right limit still free for text; each element placed on the right moves it inwards by
        // its own width plus a gap.
        int derecha = r.right() - kMargenFilaExpediente;
        if (!f.icono.isEmpty()) {
            iconoMaterial(f.icono, col.onSurfaceVariant, 22).paint(p, QRect(x, r.top() + kMargenFilaExpediente, 22, 22));
            x += 22 + 12;
        }
        if (f.chevron || f.menu) {
            const QRect ic(derecha - 22, r.center().y() - 11, 22, 22);
            iconoMaterial(f.menu ? QStringLiteral("more_vert") : QStringLiteral("chevron_right"),
                          col.onSurfaceVariant, 22)
                .paint(p, ic);
            derecha = ic.left() - 8;
        }
        if (!f.derecha.isEmpty()) {
            p->setFont(negrita);
            p->setPen(col.onSurface);
            // Measured with the bold font used to draw it, because the normal font's metrics would
            // usually come out narrower and cut the amount.
            const int w = QFontMetrics(negrita).horizontalAdvance(f.derecha);
            p->drawText(QRect(derecha - w, r.top(), w, r.height()), Qt::AlignVCenter | Qt::AlignRight, f.derecha);
            derecha -= w + 12;
        }
        int y = r.top() + kMargenFilaExpediente;
        if (!f.tipoHoja.isEmpty()) {
            // The badge reports the rectangle it took, and the title starts 4 px below it. Rows
            // without a sheet type keep the title at the top margin.
            y = pintarBadgeTipoHojaTrabajo(*p, QPoint(x, y), f.tipoHoja, op.font).bottom() + 4;
        }
        // A long amount in a narrow window could leave no room or a negative width; the floor of
        // 10 keeps the rectangles valid.
        const int ancho = std::max(10, derecha - x);
        p->setFont(negrita);
        p->setPen(col.onSurface);
        p->drawText(QRect(x, y, ancho, m.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(negrita).elidedText(f.titulo, Qt::ElideRight, ancho));
        y += m.height();
        p->setFont(op.font);
        p->setPen(col.onSurfaceVariant);
        for (const QString& s : f.subtitulo) {
            if (s.trimmed().isEmpty()) continue;
            p->drawText(QRect(x, y, ancho, m.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        m.elidedText(s, Qt::ElideRight, ancho));
            y += m.height();
        }
        p->restore();
    }

    // Si el punto cae en el botón del menú de la fila.
    static bool enMenu(const QRect& fila, QPoint punto) {
        // Only the horizontal position counts, so the zone spans the full height of the row. For a
        // row whose right edge is 399 it starts at 399 - 12 - 40 = 347, while the icon is painted
        // from 353, which gives the finger or pointer some slack on the left. Everything to the
        // right of the icon also counts as menu.
        return punto.x() >= fila.right() - kMargenFilaExpediente - kMenuFilaExpediente;
    }
};

QLabel* textoResumen(const QString& texto, const QString& estilo, const QString& nombre) {
    auto* l = new QLabel(texto);
    l->setObjectName(nombre);
    l->setProperty("estiloTexto", estilo);
    l->setWordWrap(true);
    return l;
}

// The two labels get names derived from the card's, for instance tarjetaCreditoTitulo and
// tarjetaCreditoLinea, so each can be found separately.
QWidget* tarjetaResumen(const QString& titulo, const QString& linea, const QString& nombre) {
    auto* t = new QFrame;
    t->setObjectName(nombre);
    t->setProperty("tarjeta", true);
    auto* v = new QVBoxLayout(t);
    v->setContentsMargins(16, 12, 16, 12);
    v->addWidget(textoResumen(titulo, QStringLiteral("tituloMediano"), nombre + QStringLiteral("Titulo")));
    v->addWidget(textoResumen(linea, QStringLiteral("cuerpoMediano"), nombre + QStringLiteral("Linea")));
    return t;
}

// La hoja con los cinco tipos de hoja de trabajo.
class HojaTiposExpediente : public DialogoTarjeta {
public:
    explicit HojaTiposExpediente(QWidget* ventana)
        : DialogoTarjeta(ventana, 360) {
        setObjectName(QStringLiteral("hojaTiposServicio"));
        const QList<std::pair<QString, QString>> tipos{
            {QStringLiteral("Software a la medida"), QStringLiteral("SOFTWARE")},
            {QStringLiteral(u"Cámaras CCTV"), QStringLiteral("CAMARAS")},
            {QStringLiteral(u"Cómputo"), QStringLiteral("COMPUTO")},
            {QStringLiteral(u"Cotización"), QStringLiteral("COTIZACION")},
            {QStringLiteral("Servicios prestados"), QStringLiteral("SERVICIOS")}};
        for (const auto& [texto, tipo] : tipos) {
            auto* b = new QPushButton(texto);
            b->setObjectName(QStringLiteral("tipo") + tipo);
            b->setFlat(true);
            b->setIcon(iconoMaterial(estiloBadgeTipoHojaTrabajo(tipo).icono, estiloBadgeTipoHojaTrabajo(tipo).color, 22));
            b->setStyleSheet(QString());
            // The type is copied into the closure because the loop's list is gone when the button
            // is pressed. It must travel as a QString: elegirTipoHojaExpediente looks for exactly
            // that type in the result.
            QObject::connect(b, &QPushButton::clicked, this, [this, t = tipo] { cerrarCon(t); });
            columna()->addWidget(b);
        }
    }
};

// Collects the data of a new follow-up and closes with a DatosSeguimiento; it saves nothing
// itself. The visible names of the types are only labels, and the value handed over is the code
// stored as each entry's data.
class DialogoSeguimientoExpediente : public DialogoTarjeta {
public:
    DialogoSeguimientoExpediente(QWidget* ventana, const QList<VentaDocumentoResumen>& documentos)
        : DialogoTarjeta(ventana, 420) {
        setObjectName(QStringLiteral("dialogoSeguimiento"));
        auto* cabeza = new QLabel(QStringLiteral("Nuevo seguimiento"));
        cabeza->setProperty("estiloTexto", QStringLiteral("titularPequeno"));
        columna()->addWidget(cabeza);
        auto* cuerpo = new QWidget;
        auto* v = new QVBoxLayout(cuerpo);
        v->setContentsMargins(0, 0, 0, 0);
        titulo_ = new QLineEdit;
        titulo_->setObjectName(QStringLiteral("tituloSeguimiento"));
        titulo_->setPlaceholderText(QStringLiteral(u"Título"));
        v->addWidget(new QLabel(QStringLiteral(u"Título")));
        v->addWidget(titulo_);
        detalle_ = new QPlainTextEdit;
        detalle_->setObjectName(QStringLiteral("detalleSeguimiento"));
        detalle_->setFixedHeight(detalle_->fontMetrics().lineSpacing() * 3 + 16);
        v->addWidget(new QLabel(QStringLiteral("Detalle")));
        v->addWidget(detalle_);
        tipo_ = new QComboBox;
        tipo_->setObjectName(QStringLiteral("tipoSeguimiento"));
        tipo_->addItem(QStringLiteral("Seguimiento"), QStringLiteral("SEGUIMIENTO"));
        tipo_->addItem(QStringLiteral("Llamada"), QStringLiteral("LLAMADA"));
        tipo_->addItem(QStringLiteral("WhatsApp"), QStringLiteral("WHATSAPP"));
        tipo_->addItem(QStringLiteral("Nota"), QStringLiteral("NOTA"));
        v->addWidget(new QLabel(QStringLiteral("Tipo")));
        v->addWidget(tipo_);
        // Without documents the selector is not created and documento_ stays null, so the save
        // handler has to check the pointer before reading it.
        if (!documentos.isEmpty()) {
            documento_ = new QComboBox;
            documento_->setObjectName(QStringLiteral("documentoSeguimiento"));
            // Entry 0 carries no id and stands for "not linked"; the real documents start at index
            // 1.
            documento_->addItem(QStringLiteral("Sin documento"));
            for (const auto& d : documentos)
                documento_->addItem(d.folio + QStringLiteral(u" · ") + d.tipoDocumento, d.idVenta);
            v->addWidget(new QLabel(QStringLiteral(u"Vincular cotización/venta")));
            v->addWidget(documento_);
        }
        // Only the fields scroll. The buttons are added to the dialog's own column, outside this
        // area, so they stay reachable when the window is too low for the whole form.
        auto* area = new QScrollArea;
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        area->setWidget(cuerpo);
        columna()->addWidget(area, 1);
        auto* pie = new QHBoxLayout;
        pie->addStretch(1);
        auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
        cancelar->setObjectName(QStringLiteral("btnCancelar"));
        cancelar->setProperty("tipo", QStringLiteral("texto"));
        auto* guardar = new QPushButton(QStringLiteral("Guardar"));
        guardar->setObjectName(QStringLiteral("btnGuardar"));
        guardar->setProperty("tipo", QStringLiteral("lleno"));
        pie->addWidget(cancelar);
        pie->addWidget(guardar);
        columna()->addLayout(pie);
        // Closes without a DatosSeguimiento inside, which the waiting coroutine turns into "no
        // value".
        connect(cancelar, &QPushButton::clicked, this, [this] { cerrarCon({}); });
        // The texts go out as typed, without trimming. idVenta is filled only for an index above
        // 0, so both a missing selector and "Sin documento" leave it empty.
        connect(guardar, &QPushButton::clicked, this, [this] {
            CrmExpedienteController::DatosSeguimiento d;
            d.titulo = titulo_->text();
            d.detalle = detalle_->toPlainText();
            d.tipo = tipo_->currentData().toString();
            if (documento_ && documento_->currentIndex() > 0) d.idVenta = documento_->currentData().toLongLong();
            cerrarCon(d);
        });
    }

private:
    QLineEdit* titulo_ = nullptr;
    QPlainTextEdit* detalle_ = nullptr;
    QComboBox* tipo_ = nullptr;
    QComboBox* documento_ = nullptr;
};

} // namespace

// The dialog's result arrives as std::any and is accepted only if it holds exactly a
// DatosSeguimiento. Cancelling, a result of another type and having no window to show the dialog
// on all give no value, so a caller cannot tell them apart.
QCoro::Task<std::optional<CrmExpedienteController::DatosSeguimiento>>
mostrarDialogoSeguimientoExpediente(QWidget* contexto, QList<VentaDocumentoResumen> documentos) {
    QWidget* ventana = ventanaDeCapa(contexto);
    if (!ventana) co_return std::nullopt;
    const std::any r = co_await DialogoKit::abrirYEsperar(new DialogoSeguimientoExpediente(ventana, documentos));
    if (const auto* d = std::any_cast<CrmExpedienteController::DatosSeguimiento>(&r)) co_return *d;
    co_return std::nullopt;
}

// Same contract as the follow-up dialog, with a QString code such as "CAMARAS" as the accepted
// result.
QCoro::Task<std::optional<QString>> elegirTipoHojaExpediente(QWidget* contexto) {
    QWidget* ventana = ventanaDeCapa(contexto);
    if (!ventana) co_return std::nullopt;
    const std::any r = co_await DialogoKit::abrirYEsperar(new HojaTiposExpediente(ventana));
    if (const auto* t = std::any_cast<QString>(&r)) co_return *t;
    co_return std::nullopt;
}

// Builds the pages first, then connects the properties, and finally paints the state the
// controller already holds, so data loaded before the screen existed is shown as well.
CrmExpedientePantalla::CrmExpedientePantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<CrmExpedienteController>()) {
    setObjectName(QStringLiteral("crmExpedientePantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* actualizar =
        new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Actualizar"), QStringLiteral("actualizar"));
    connect(actualizar, &QToolButton::clicked, this, [this] { lanzar(c_.cargarTodo(), kOrigenPantallaExpediente); });
    AppTituloAppbar::Opciones op;
    op.acciones = {actualizar};
    // The order in acciones_ matters: redibujarAccion_ reaches them by position, with 0 for the
    // follow-up, 1 for the appointment and 2 for the service.
    acciones_ << new AppBarAccionPrincipal(
        QStringLiteral("add_comment"), QStringLiteral("Seguimiento"),
        [this] { lanzar(c_.crearActividadRapida(), kOrigenPantallaExpediente); }, QStringLiteral("accionSeguimiento"),
        520);
    acciones_ << new AppBarAccionPrincipal(
        QStringLiteral("event_available"), QStringLiteral("Cita"),
        [this] { lanzar(c_.crearCitaRapida(), kOrigenPantallaExpediente); }, QStringLiteral("accionCita"), 520);
    acciones_ << new AppBarAccionPrincipal(
        QStringLiteral("construction"), QStringLiteral("Servicio"),
        [this] { lanzar(crearServicioRapido_(), kOrigenPantallaExpediente); },
        QStringLiteral("accionServicio"), 520);
    for (auto* a : acciones_) op.acciones << a;
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Expediente CRM"), op, this));

    pestanas_ = new QTabBar;
    pestanas_->setObjectName(QStringLiteral("pestanasExpediente"));
    pestanas_->setExpanding(false);
    pestanas_->setUsesScrollButtons(true);
    pestanas_->setDrawBase(false);
    for (const QString& t : titulosPestanasExpediente()) pestanas_->addTab(t);
    raiz->addWidget(pestanas_);

    cuerpo_ = new QStackedWidget;
    // Position 0 of cuerpo_ is the loading page and position 1 the tabs; redibujarCarga_ relies on
    // those numbers.
    cuerpo_->addWidget(paginaCargandoCentrada(QStringLiteral("cargandoExpediente")));
    paginas_ = new QStackedWidget;
    paginas_->setObjectName(QStringLiteral("paginasExpediente"));

    auto* desplazable = new QScrollArea;
    desplazable->setObjectName(QStringLiteral("resumenExpediente"));
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    resumen_ = new QWidget;
    columnaResumen_ = new QVBoxLayout(resumen_);
    columnaResumen_->setContentsMargins(16, 16, 16, 16);
    columnaResumen_->setSpacing(8);
    desplazable->setWidget(resumen_);
    paginas_->addWidget(desplazable);
    // The five list pages are created in tab order because each call also appends its model and
    // its stack. That leaves tab 1 at position 0 and tab 5 at position 4, the order in which
    // redibujarListas_ supplies the rows.
    paginas_->addWidget(paginaLista_(CrmExpedienteController::ventas_, QStringLiteral("listaVentas"),
                                     QStringLiteral("Sin ventas ni cotizaciones")));
    paginas_->addWidget(paginaLista_(CrmExpedienteController::seguimientos, QStringLiteral("listaSeguimientos"),
                                     QStringLiteral("Sin seguimientos")));
    paginas_->addWidget(paginaLista_(CrmExpedienteController::agenda_, QStringLiteral("listaAgenda"),
                                     QStringLiteral("Sin citas para este cliente")));
    paginas_->addWidget(paginaLista_(CrmExpedienteController::servicios_, QStringLiteral("listaServicios"),
                                     QStringLiteral(u"Sin órdenes de servicio")));
    paginas_->addWidget(paginaLista_(CrmExpedienteController::abonos_, QStringLiteral("listaAbonos"),
                                     QStringLiteral("Sin abonos a ventas (los pagos de Cinta están en Cinta)")));
    // The client id is read once, here, so the controller must already know its client when the
    // screen is built.
    auto* cinta = new HistorialCintaVista(c_.idCliente(), QString());
    cinta->setObjectName(QStringLiteral("cintaExpediente"));
    paginas_->addWidget(cinta);
    cuerpo_->addWidget(paginas_);
    raiz->addWidget(cuerpo_, 1);

    // Connected after the tabs were added: QTabBar selects the first tab as it is inserted and
    // emits this signal, which would have overwritten the controller's chosen tab with 0. The
    // comparisons here and in the handler below stop the two from notifying each other in circles.
    connect(pestanas_, &QTabBar::currentChanged, this, [this](int i) {
        if (c_.pestana.value() != i) c_.pestana = i;
    });
    // The property is the single source of the current tab. Clicks, shortcuts and changes made by
    // the controller all pass through it, and from here reach the bar, the page and the visible
    // action.
    alCambiar(this, c_.pestana, [this](int i) {
        if (pestanas_->currentIndex() != i) pestanas_->setCurrentIndex(i);
        paginas_->setCurrentIndex(i);
        redibujarAccion_();
    });
    // Una recarga cambia varias listas seguidas: se redibuja una vez, en la siguiente vuelta.
    const auto programar = [this](const auto&) { programarRedibujo_(); };
    alCambiar(this, c_.cliente, programar);
    alCambiar(this, c_.saldoCinta, programar);
    // Handled at once rather than queued, as it only switches between two existing pages and
    // rebuilds nothing.
    alCambiar(this, c_.cargando, [this](bool) { redibujarCarga_(); });
    alCambiar(this, c_.ventas, programar);
    alCambiar(this, c_.actividades, programar);
    alCambiar(this, c_.agenda, programar);
    alCambiar(this, c_.servicios, programar);
    alCambiar(this, c_.abonos, programar);
    // Ctrl+Tab y Ctrl+Mayús+Tab pasan de pestaña, como deslizar en el teléfono.
    const auto pasar = [this](int paso) {
        // Adding kPestanas before the remainder keeps the value from going negative, since % in
        // C++ keeps the sign of the dividend. From tab 0 one step back is (0 - 1 + 7) % 7 = 6, and
        // from 6 one step forward is (6 + 1 + 7) % 7 = 0.
        c_.pestana = (c_.pestana.value() + paso + CrmExpedienteController::kPestanas) %
                     CrmExpedienteController::kPestanas;
    };
    auto* siguiente = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    siguiente->setContext(Qt::WidgetWithChildrenShortcut);
    connect(siguiente, &QShortcut::activated, this, [pasar] { pasar(1); });
    // Qt reports Shift+Tab as Key_Backtab, so the backward shortcut is declared with that key and
    // not with Key_Tab.
    auto* anterior = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    anterior->setContext(Qt::WidgetWithChildrenShortcut);
    connect(anterior, &QShortcut::activated, this, [pasar] { pasar(-1); });
    paginas_->setCurrentIndex(c_.pestana.value());
    pestanas_->setCurrentIndex(c_.pestana.value());
    redibujarResumen_();
    redibujarListas_();
    redibujarAccion_();
    redibujarCarga_();
}

CrmExpedientePantalla::~CrmExpedientePantalla() = default;

// Builds a stack with the list at position 0 and the "nothing here" text at position 1, and
// records the stack and its model for later redraws. The pestana argument is captured by the click
// handler to tell which list was touched.
QWidget* CrmExpedientePantalla::paginaLista_(int pestana, const QString& nombre, const QString& vacio) {
    auto* pila = new QStackedWidget;
    auto* modelo = new ModeloFilasExpediente(this);
    auto* lista = new QListView;
    lista->setObjectName(nombre);
    lista->setModel(modelo);
    lista->setItemDelegate(new DelegadoFilaExpediente(lista));
    lista->setFrameShape(QFrame::NoFrame);
    lista->setSelectionMode(QAbstractItemView::NoSelection);
    lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The clicked signal brings only the index, so the pointer's position is read separately and
    // converted to viewport coordinates, the same ones visualRect uses. The menu point is computed
    // from the row and not from the pointer, so the menu opens at the same place wherever the
    // button was pressed.
    connect(lista, &QListView::clicked, this, [this, lista, pestana](const QModelIndex& i) {
        const QPoint punto = lista->viewport()->mapFromGlobal(QCursor::pos());
        const QRect r = lista->visualRect(i);
        alTocarFila_(pestana, i.row(), DelegadoFilaExpediente::enMenu(r, punto),
                     lista->viewport()->mapToGlobal(QPoint(r.right() - kMenuFilaExpediente, r.center().y())));
    });
    pila->addWidget(lista);
    auto* texto = new QLabel(vacio);
    texto->setObjectName(nombre + QStringLiteral("Vacio"));
    texto->setAlignment(Qt::AlignCenter);
    texto->setWordWrap(true);
    pila->addWidget(texto);
    modelos_ << modelo;
    pilasListas_ << pila;
    return pila;
}

// Translates a touched row into its record. The row number is not enough: in services the headings
// shift the sheets, and grouping may reorder them, so the record is looked up by indice.
void CrmExpedientePantalla::alTocarFila_(int pestana, int fila, bool enMenu, QPoint global) {
    // The summary has no model, hence the - 1: tab 3, the agenda, uses model 2.
    const FilaExpediente f = modelos_.at(pestana - 1)->en(fila);
    // Branch headings carry -1 and do not respond to a tap.
    if (f.indice < 0) return;
    switch (pestana) {
    case CrmExpedienteController::ventas_:
        c_.abrirDocumento(c_.ventas.value().at(f.indice));
        break;
    case CrmExpedienteController::servicios_:
        lanzar(c_.abrirServicio(c_.servicios.value().at(f.indice)), kOrigenPantallaExpediente);
        break;
    case CrmExpedienteController::agenda_: {
        // An appointment reacts only on its menu button; a tap on the rest of the card does
        // nothing. Follow-ups and payments have no action and end in the default case.
        if (!enMenu) break;
        // A copy, captured by each menu entry: the agenda may be reloaded while the menu is open,
        // and a reference into the list or an index could then point elsewhere.
        const CrmAgendaItem cita = c_.agenda.value().at(f.indice);
        auto* menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("menuCitaExpediente"));
        // Each opening creates a new menu. Without this attribute they would pile up as children
        // of the screen until it closed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (AccionCitaExpediente a : accionesCitaExpediente(cita)) {
            menu->addAction(etiquetaAccionCitaExpediente(a), this, [this, a, cita] {
                switch (a) {
                case AccionCitaExpediente::editar:
                    lanzar(c_.editarCita(cita), kOrigenPantallaExpediente);
                    break;
                case AccionCitaExpediente::comoLlegar:
                    lanzar(c_.abrirComoLlegar(cita), kOrigenPantallaExpediente);
                    break;
                case AccionCitaExpediente::completar:
                    lanzar(c_.completarCita(cita), kOrigenPantallaExpediente);
                    break;
                case AccionCitaExpediente::cancelar:
                    lanzar(c_.cancelarCita(cita), kOrigenPantallaExpediente);
                    break;
                case AccionCitaExpediente::eliminar:
                    lanzar(c_.eliminarCita(cita), kOrigenPantallaExpediente);
                    break;
                }
            });
        }
        menu->popup(global);
        break;
    }
    default:
        break;
    }
}

// The first change raises the flag and queues one call; later changes find the flag up and add
// nothing. Reloading five lists in a row therefore ends in one rebuild, which reads the values
// present when the call runs. Having this as the context makes Qt drop the pending call if the
// screen is destroyed first.
void CrmExpedientePantalla::programarRedibujo_() {
    if (redibujoPendiente_) return;
    redibujoPendiente_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Lowered before redrawing, so a change that arrives during the redraw queues another
            // pass instead of being lost.
            redibujoPendiente_ = false;
            redibujarResumen_();
            redibujarListas_();
            redibujarCarga_();
        },
        Qt::QueuedConnection);
}

// Replaces the rows of all five lists, even if only one changed. The order of this list must be
// that of tabs 1 to 5, because position i selects both the model and the stack.
void CrmExpedientePantalla::redibujarListas_() {
    const QList<QList<FilaExpediente>> filas{
        filasVentasExpediente(c_.ventas.value()), filasSeguimientosExpediente(c_.actividades.value()),
        filasAgendaExpediente(c_.agenda.value()), filasServiciosExpediente(c_.servicios.value()),
        filasAbonosExpediente(c_.abonos.value())};
    for (int i = 0; i < filas.size(); ++i) {
        modelos_.at(i)->reemplazar(filas.at(i));
        pilasListas_.at(i)->setCurrentIndex(filas.at(i).isEmpty() ? 1 : 0);
    }
}

// Rebuilds the column from scratch, so no label keeps data from a previous state. Debt, ledger
// balance and counts come from different properties, which is why changes in any of them lead
// here.
void CrmExpedientePantalla::redibujarResumen_() {
    // takeAt hands over the layout item but does not delete its widget, so both are deleted. The
    // final stretch is an item without a widget, and deleting its null pointer has no effect.
    while (QLayoutItem* item = columnaResumen_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto& cliente = c_.cliente.value();
    // Without a client there is nothing else to show: the message fills the column and the cards
    // are not built.
    if (!cliente) {
        auto* sin = textoResumen(QStringLiteral("Sin cliente"), QStringLiteral("cuerpoMediano"),
                                 QStringLiteral("sinClienteExpediente"));
        sin->setAlignment(Qt::AlignCenter);
        columnaResumen_->addWidget(sin, 1);
        return;
    }
    columnaResumen_->addWidget(textoResumen(cliente->nombreCliente, QStringLiteral("titularGrande"),
                                            QStringLiteral("nombreClienteExpediente")));
    columnaResumen_->addWidget(textoResumen(QStringLiteral("Tel: ") + cliente->telefonoCliente,
                                            QStringLiteral("cuerpoMediano"), QStringLiteral("telefonoExpediente")));
    columnaResumen_->addWidget(textoResumen(QStringLiteral("Dir: ") + cliente->direccionCliente,
                                            QStringLiteral("cuerpoMediano"), QStringLiteral("direccionExpediente")));
    columnaResumen_->addWidget(tarjetaResumen(QStringLiteral(u"Crédito / Deuda"),
                                              QStringLiteral(u"Crédito ") + formatoMoneda(cliente->creditoCliente) +
                                                  QStringLiteral(u" · Deuda ventas ") +
                                                  formatoMoneda(cliente->deudaCliente),
                                              QStringLiteral("tarjetaCredito")));
    // The card exists only when a balance is known; a balance of 0 is a value and does show it.
    // The total adds both debts: 300 in sales and 200 in the ledger give 500.
    if (const auto saldo = c_.saldoCinta.value())
        columnaResumen_->addWidget(tarjetaResumen(QStringLiteral("Cinta / Deuda total"),
                                                  QStringLiteral("Saldo Cinta ") + formatoMoneda(*saldo) +
                                                      QStringLiteral(u" · Deuda total ") +
                                                      formatoMoneda(cliente->deudaCliente + *saldo),
                                                  QStringLiteral("tarjetaCinta")));
    columnaResumen_->addWidget(tarjetaResumen(
        QStringLiteral("%1 documentos").arg(c_.ventas.value().size()),
        QStringLiteral(u"%1 seguimientos · %2 citas · %3 servicios")
            .arg(c_.actividades.value().size())
            .arg(c_.agenda.value().size())
            .arg(c_.servicios.value().size()),
        QStringLiteral("tarjetaConteos")));
    columnaResumen_->addStretch(1);
}

// At most one action is visible, the one that creates an item of the current tab. Summary, sales,
// payments and ledger show none of the three.
void CrmExpedientePantalla::redibujarAccion_() {
    const int p = c_.pestana.value();
    acciones_.at(0)->setVisible(p == CrmExpedienteController::seguimientos);
    acciones_.at(1)->setVisible(p == CrmExpedienteController::agenda_);
    acciones_.at(2)->setVisible(p == CrmExpedienteController::servicios_);
}

void CrmExpedientePantalla::redibujarCarga_() {
    // La rueda solo antes del primer cliente: una recarga deja las pestañas en pantalla.
    const bool rueda = c_.cargando.value() && !c_.cliente.value();
    cuerpo_->setCurrentIndex(rueda ? 0 : 1);
}

QCoro::Task<> CrmExpedientePantalla::crearServicioRapido_() {
    // El controlador no es el dueño de esta corrutina (lo es la pantalla): se mira tras la pregunta.
    QPointer<CrmExpedienteController> c(&c_);
    // While the sheet is open the coroutine is suspended and the controller may disappear. From
    // here on it is reached through the QPointer, which becomes null in that case, and not through
    // c_.
    const auto tipo = co_await elegirTipoHojaExpediente(this);
    if (!tipo || !c) co_return;
    auto tarea = c->crearServicioRapido(*tipo);
    co_await std::move(tarea);
}

} // namespace nuvra
