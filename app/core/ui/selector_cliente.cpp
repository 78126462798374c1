/*
 * Lets the user pick a client from a catalogue and returns the choice to a waiting coroutine. The
 * catalogue is loaded first, from the caller's loader, the offline cache or the server; only then
 * does a card dialog or a full-screen page open, depending on the window width. Both hold the same
 * body, which filters in memory, paints the rows with a delegate and reports the choice through a
 * callback that closes its container. A quick-add function, registered once for the whole process,
 * can create a client from inside the body and choose it directly.
 */
#include "core/ui/selector_cliente.h"

#include "core/offline/connectivity_service.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_db.h"
#include "core/services/enlace_servicio.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/boton_icono.h"
#include "core/ui/catalogo_clientes_servidor.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/estilos_kit.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/ventana_overlay.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"

#include "marco/texto.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace nuvra {

namespace {

// Being static inside the function, the single instance is created on first use and shared by
// every selector. An empty function means that there is no quick add.
SelectorCliente::AltaRapida& altaRapidaGlobal() {
    static SelectorCliente::AltaRapida a;
    return a;
}

QLabel* texto(const QString& t, const char* estilo, const QString& nombre = {}) {
    auto* l = new QLabel(t);
    l->setProperty("estiloTexto", QString::fromLatin1(estilo));
    l->setWordWrap(true);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    return l;
}

// An alias made only of spaces counts as missing, and then the client's name is shown.
QString nombreMostradoCliente(const Cliente& c) {
    const QString alias = c.aliasCliente.trimmed();
    return alias.isEmpty() ? c.nombreCliente : alias;
}

class ModeloClientesSelector : public ModeloLista<Cliente> {
public:
    using ModeloLista<Cliente>::ModeloLista;

protected:
    QVariant dato(const Cliente& c, int rol) const override {
        switch (rol) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return nombreMostradoCliente(c);
        case SelectorClienteCuerpo::RolIniciales:
            // The initials come from the displayed name, not from nombreCliente, so the badge
            // always agrees with the title below it.
            return detalle_selector_cliente::inicialesCliente(nombreMostradoCliente(c));
        case SelectorClienteCuerpo::RolChipId:
            return QString(QStringLiteral("ID ") + QString::number(c.idCliente.value_or(0)));
        case SelectorClienteCuerpo::RolFiscal: {
            const auto fiscal = c.nombreFiscalSiDifiere();
            // An empty string tells the delegate to leave out the second chip.
            return fiscal && !fiscal->trimmed().isEmpty() ? *fiscal : QString();
        }
        default:
            return {};
        }
    }
};

// Las medidas de la tarjeta de un cliente: márgenes 14/12/10/12, insignia de 32, chips con
// icono de 14 y el nombre en título mediano en negritas; 8 de aire entre tarjetas.
struct MedidasTarjetaCliente {
    static constexpr int kIzquierda = 14, kArriba = 12, kDerecha = 10, kAbajo = 12;
    static constexpr int kInsignia = 32, kEntreChips = 6, kEntreRenglones = 6, kAire = 8;
    static constexpr int kIconoChip = 14, kChevron = 20, kAnchoChevron = 34, kAntesChevron = 10;

    static QFont fuenteNombre() {
        QFont f = AppTheme::actual().fuente(RolTexto::tituloMediano);
        f.setWeight(QFont::Bold);
        return f;
    }
    static QFont fuenteChip() { return AppTheme::actual().fuente(RolTexto::etiquetaMediana); }
    static int altoChip() { return 3 + qMax(kIconoChip, QFontMetrics(fuenteChip()).height()) + 3; }
    // Como en la hoja de estilo de las tarjetas, el borde queda por fuera de los márgenes.
    static int borde() { return int(std::ceil(AppTheme::actual().tarjeta.borde.ancho)); }
    static int altoNombre() { return int(std::ceil(QFontMetricsF(fuenteNombre()).height())); }
    // With a border of 1 and chips no taller than the badge, this is 2 + 12 + 32 + 6 + 12 = 64
    // plus the height of the name. paint() places its pieces with the same measures, so a change
    // here has to be matched there.
    static int altoTarjeta() {
        return 2 * borde() + kArriba + qMax(kInsignia, altoChip()) + kEntreRenglones + altoNombre() + kAbajo;
    }
};

// Pinta la tarjeta entera sin widgets: con miles de clientes, crear uno por fila es lo que
// congelaba la ventana.
class DelegadoTarjetaCliente : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    using M = MedidasTarjetaCliente;

    // The height does not depend on the row, and setUniformItemSizes in the body relies on that.
    // The space between cards is part of the row's height.
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex&) const override {
        return {qMax(0, opcion.rect.width()), M::altoTarjeta() + M::kAire};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override {
        const auto& t = AppTheme::actual();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The gap is taken from the bottom of the row, so the card fills everything except its
        // last 8 pixels.
        const QRect tarjeta = opcion.rect.adjusted(0, 0, 0, -M::kAire);
        pintarTarjetaDeLista(p, tarjeta, opcion.state.testFlag(QStyle::State_HasFocus));

        const int b = M::borde();
        const QRect dentro =
            tarjeta.adjusted(b + M::kIzquierda, b + M::kArriba, -b - M::kDerecha, -b - M::kAbajo);
        // QRect::right() is the last pixel inside, hence the + 1: with right() at 99 and a width
        // of 34, the strip starts at 66 and ends exactly at 99.
        const QRect chevron(dentro.right() - M::kAnchoChevron + 1, dentro.top(), M::kAnchoChevron,
                            dentro.height());
        const QRect columna(dentro.left(), dentro.top(), chevron.left() - M::kAntesChevron - dentro.left(),
                            dentro.height());
        // Badge and chips are each centred within this common height, so they stay aligned when a
        // larger font makes the chips taller than the badge.
        const int altoFila = qMax(M::kInsignia, M::altoChip());

        // Insignia con las iniciales.
        const QRect insignia(columna.left(), columna.top() + (altoFila - M::kInsignia) / 2, M::kInsignia,
                             M::kInsignia);
        p->setPen(Qt::NoPen);
        p->setBrush(t.colores.primaryContainer);
        p->drawEllipse(insignia);
        QFont fuenteInsignia = opcion.font;
        fuenteInsignia.setWeight(QFont::DemiBold);
        p->setFont(fuenteInsignia);
        p->setPen(t.colores.onPrimaryContainer);
        p->drawText(insignia, Qt::AlignCenter, textoVisible(indice.data(SelectorClienteCuerpo::RolIniciales).toString()));

        int x = insignia.right() + 1 + M::kEntreChips;
        const int yChip = columna.top() + (altoFila - M::altoChip()) / 2;
        // pintarChip returns where the chip ended, and that x is the starting point of the next
        // one. The last argument is the width left up to the end of the column.
        x = pintarChip(p, QStringLiteral("sell"), indice.data(SelectorClienteCuerpo::RolChipId).toString(),
                       false, x, yChip, columna.right() + 1 - x);
        const QString fiscal = indice.data(SelectorClienteCuerpo::RolFiscal).toString();
        if (!fiscal.isEmpty()) {
            x += M::kEntreChips;
            pintarChip(p, QStringLiteral("receipt"), fiscal, true, x, yChip, columna.right() + 1 - x);
        }

        const QFont fuenteNombre = M::fuenteNombre();
        const QFontMetrics fm(fuenteNombre);
        p->setFont(fuenteNombre);
        p->setPen(t.colores.onSurface);
        const QRect nombre(columna.left(), columna.top() + altoFila + M::kEntreRenglones, columna.width(),
                           M::altoNombre());
        p->drawText(nombre, Qt::AlignLeft | Qt::AlignVCenter,
                    fm.elidedText(textoVisible(indice.data(Qt::DisplayRole).toString()), Qt::ElideRight,
                                  nombre.width()));

        // center() rounds down when the width is even, and the + 1 makes up for it: in a strip
        // from 66 to 99 the centre is 82, the icon starts at 73 and 7 pixels remain on each side.
        const QRect icono(chevron.center().x() - M::kChevron / 2 + 1,
                          chevron.center().y() - M::kChevron / 2 + 1, M::kChevron, M::kChevron);
        iconoMaterial(QStringLiteral("chevron_right"), t.colores.onSurfaceVariant, M::kChevron)
            .paint(p, icono);
        p->restore();
    }

private:
    // Devuelve la x donde termina el chip.
    static int pintarChip(QPainter* p, const QString& nombreIcono, const QString& texto, bool resaltado,
                          int x, int y, int anchoMaximo) {
        const auto& t = AppTheme::actual();
        const QFont fuente = M::fuenteChip();
        const QFontMetrics fm(fuente);
        constexpr int kAntes = 8, kDespues = 10, kEntre = 4;
        const int fijo = kAntes + M::kIconoChip + kEntre + kDespues;
        // The fixed part is 8 + 14 + 4 + 10 = 36 pixels. With that much room or less no text would
        // fit, so nothing is drawn and x comes back unchanged.
        if (anchoMaximo <= fijo) return x;
        const QString visible = fm.elidedText(textoVisible(texto), Qt::ElideRight, anchoMaximo - fijo);
        // The chip is only as wide as its text after trimming, so a short text leaves more room
        // for the chip that follows.
        const int ancho = fijo + fm.horizontalAdvance(visible);
        const QRectF caja(x, y, ancho, M::altoChip());
        const QColor frente = resaltado ? t.colores.onPrimaryContainer : t.colores.onSurfaceVariant;
        p->setPen(Qt::NoPen);
        p->setBrush(resaltado ? t.colores.primaryContainer : t.chips.fondo);
        p->drawRoundedRect(caja, caja.height() / 2, caja.height() / 2);
        const int centro = y + M::altoChip() / 2;
        iconoMaterial(nombreIcono, frente, M::kIconoChip)
            .paint(p, QRect(x + kAntes, centro - M::kIconoChip / 2, M::kIconoChip, M::kIconoChip));
        p->setFont(fuente);
        p->setPen(frente);
        p->drawText(
            QRect(x + kAntes + M::kIconoChip + kEntre, y, fm.horizontalAdvance(visible) + 1, M::altoChip()),
            Qt::AlignLeft | Qt::AlignVCenter, visible);
        return x + ancho;
    }
};

} // namespace

namespace detalle_selector_cliente {

// Takes the first letter of the first two words, or two letters if there is only one word: "juan
// carlos pérez" gives "JC", "Ana" gives "AN" and a blank name gives "?".
QString inicialesCliente(const QString& nombre) {
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    const QStringList piezas = nombre.trimmed().split(blancos, Qt::SkipEmptyParts);
    if (piezas.isEmpty()) return QStringLiteral("?");
    if (piezas.size() == 1) return piezas.first().left(2).toUpper();
    return (piezas.at(0).left(1) + piezas.at(1).left(1)).toUpper();
}

// A search made only of spaces does not count as a search. With n = 0 the text is "Sin
// coincidencias" or "Sin clientes" depending on that, and 3 results of a search read "3 clientes
// encontrados".
QString lineaConteo(int n, const QString& busqueda) {
    const bool hayBusqueda = !busqueda.trimmed().isEmpty();
    if (n == 0) return hayBusqueda ? QStringLiteral("Sin coincidencias") : QStringLiteral("Sin clientes");
    QString s = QString::number(n) + QStringLiteral(" cliente");
    if (n != 1) s += u's';
    if (hayBusqueda) s += QStringLiteral(" encontrados");
    return s;
}

} // namespace detalle_selector_cliente

// Replaces the previous function for the whole process. A body already open keeps the buttons it
// was built with, but altaRapida reads this value again on each click.
void SelectorCliente::fijarAltaRapida(AltaRapida alta) {
    altaRapidaGlobal() = std::move(alta);
}
bool SelectorCliente::hayAltaRapida() {
    return bool(altaRapidaGlobal());
}

int SelectorCliente::altoDialogo(int altoVentana) {
    // Takes 85 % of the window, kept between 420 and 720: a height of 600 gives 510, 400 would
    // give 340 and rises to 420, and 1000 would give 850 and drops to 720.
    return qBound(420, qRound(altoVentana * 0.85), 720);
}

// Keeps the catalogue's order and ignores case. The id is searched as text, so "12" finds 12, 120
// and 312. A blank search returns the whole list.
QList<Cliente> SelectorCliente::filtrar(const QList<Cliente>& clientes, const QString& texto) {
    const QString q = texto.trimmed().toLower();
    if (q.isEmpty()) return clientes;
    QList<Cliente> r;
    for (const auto& c : clientes) {
        if (c.nombreCliente.toLower().contains(q) || c.aliasCliente.toLower().contains(q) ||
            QString::number(c.idCliente.value_or(0)).contains(q))
            r << c;
    }
    return r;
}

QCoro::Task<QList<Cliente>> SelectorCliente::cargarCatalogo(Cargador cargarClientes) {
    // A loader given by the caller replaces every other source; neither the cache nor the server
    // is consulted.
    if (cargarClientes) co_return co_await cargarClientes();
    auto* conexion = buscarSiExiste<ConnectivityService>();
    auto* db = buscarSiExiste<OfflineDb>();
    auto* cache = buscarSiExiste<OfflineCacheRepository>();
    // The cache is used only when the app is known to be offline and the database is open. If any
    // of these services is not registered, the flow goes on to the server.
    if (conexion && db && !conexion->online.value() && db->abierta() && cache) {
        auto lectura = cache->listarClientesCache();
        const QList<Json> filas = co_await std::move(lectura);
        QList<Cliente> lista;
        lista.reserve(filas.size());
        for (const auto& f : filas)
            lista << Cliente::fromJson(f);
        co_return lista;
    }
    if (auto* api = EnlaceServicio<CatalogoClientesServidor>::actual()) {
        auto pedido = api->clientesVisibles();
        co_return co_await std::move(pedido);
    }
    // Without a server service the result is an empty list and not a failure, so the selector
    // opens with its "no clients" state.
    co_return QList<Cliente>{};
}

// It differs from mostrarDialogo only in leaving the other options at their defaults; the window
// width still decides how it is shown.
QCoro::Task<std::optional<Cliente>> SelectorCliente::mostrarBottomSheet(Cargador cargarClientes,
                                                                        QWidget* context) {
    Opciones op;
    op.cargarClientes = std::move(cargarClientes);
    auto tarea = mostrarDialogo(context, op);
    co_return co_await std::move(tarea);
}

// Loads the catalogue before opening anything. An empty result covers a load failure, a context
// that went away during the wait and the lack of a window, as well as closing without choosing, so
// callers cannot tell these cases apart.
QCoro::Task<std::optional<Cliente>> SelectorCliente::mostrarDialogo(QWidget* context, Opciones opciones) {
    // a mano: el contexto es de quien pide el cliente y puede faltar; esta espera no es suya, y
    // además de que siga vivo se mira que siga montado.
    QPointer<QWidget> vista = context;
    // A null QPointer after the wait may mean that the context was destroyed or that there never
    // was one. This flag tells them apart: only the first case cancels.
    const bool conVista = context != nullptr;
    auto carga = cargarCatalogo(opciones.cargarClientes);
    const auto catalogo = co_await intentar(carga);
    if (conVista && (!vista || !contextoMontado(vista))) co_return std::nullopt;
    if (!catalogo) {
        avisarFallo(catalogo, {.titulo = QStringLiteral("Cliente"),
                               .siNo = QStringLiteral("No se pudo cargar la lista de clientes"),
                               .texto = TextoDeFallo::fijo,
                               .contexto = vista});
        co_return std::nullopt;
    }
    // This reference points into catalogo, which lives in the coroutine frame until the end, so it
    // stays valid across the waits below.
    const QList<Cliente>& clientes = *catalogo;
    QWidget* ventana = ventanaParaOverlay(vista);
    if (!ventana) co_return std::nullopt;
    const bool alta = opciones.permitirAltaRapida && hayAltaRapida();

    // A wide window gets the card dialog; a narrower one gets the full-screen page further down.
    // Both end in the same optional client.
    if (ventana->width() >= kAnchoDialogo) {
        const std::any r = co_await DialogoKit::abrirYEsperar(crearDialogo(ventana, clientes, opciones));
        co_return detalle::comoOpcional<Cliente>(r);
    }

    const auto inicial = opciones.textoBusquedaInicial;
    AppModalPantallaCompleta::Opciones<Cliente> op;
    op.context = vista;
    // Con nombre: g++ 12 destruye dos veces un temporal que nace dentro de una expresión con
    // co_await.
    auto cuerpo = [clientes, inicial, alta](PaginaModal& pagina) -> QWidget* {
        QPointer<PaginaModal> p = &pagina;
        // The page is watched through a QPointer, so a choice that arrives after it is gone does
        // nothing.
        return new SelectorClienteCuerpo(clientes, inicial, alta, [p](const Cliente& c) {
            if (p) p->cerrarCon(c);
        });
    };
    auto modal = AppModalPantallaCompleta::mostrar<Cliente>(std::move(cuerpo), opciones.titulo, op);
    co_return co_await std::move(modal);
}

// Only builds the dialog; the caller opens it and waits for it. Closing with the button delivers
// an empty value, and choosing delivers the client.
DialogoTarjeta* SelectorCliente::crearDialogo(QWidget* ventana, const QList<Cliente>& clientes,
                                              const Opciones& opciones) {
    const bool alta = opciones.permitirAltaRapida && hayAltaRapida();
    auto* d = new DialogoTarjeta(ventana, 560);
    d->setObjectName(QStringLiteral("selectorCliente"));
    // Without a window a height of 640 is assumed, which gives a card of 544.
    d->tarjeta()->setFixedHeight(altoDialogo(ventana ? ventana->height() : 640));
    // The column has no margins or spacing because the bar and the body bring their own.
    d->columna()->setContentsMargins(0, 0, 0, 0);
    d->columna()->setSpacing(0);
    auto* barra = new QHBoxLayout;
    barra->setContentsMargins(8, 8, 16, 4);
    barra->setSpacing(8);
    auto* cerrar =
        new BotonIcono(QStringLiteral("close"), QStringLiteral("Cerrar"), QStringLiteral("cerrar"));
    QPointer<DialogoTarjeta> dp = d;
    QObject::connect(cerrar, &QToolButton::clicked, d, [dp] {
        if (dp) dp->cerrarCon({});
    });
    barra->addWidget(cerrar);
    barra->addWidget(texto(opciones.titulo, "tituloGrande", QStringLiteral("tituloSelector")), 1);
    d->columna()->addLayout(barra);
    d->columna()->addWidget(new SelectorClienteCuerpo(clientes, opciones.textoBusquedaInicial, alta,
                                                      [dp](const Cliente& c) {
                                                          if (dp) dp->cerrarCon(c);
                                                      }),
                            1);
    return d;
}

SelectorClienteCuerpo::SelectorClienteCuerpo(QList<Cliente> clientes,
                                             const std::optional<QString>& textoInicial, bool permitirAlta,
                                             std::function<void(const Cliente&)> alElegir, QWidget* parent)
    : QWidget(parent)
    , clientes_(std::move(clientes))
    , permitirAlta_(permitirAlta)
    , alElegir_(std::move(alElegir)) {
    setObjectName(QStringLiteral("selectorClienteCuerpo"));
    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("busqueda");
    op.pista = QStringLiteral("Buscar por alias, nombre o id");
    op.iconoInicio = QStringLiteral("search");
    op.autofocus = false;
    op.compacto = true;
    busqueda_ = new AppTextfieldRedondeado(op);
    // The initial text is set before textChanged is connected, so it triggers no filtering; the
    // refiltrar() call at the end of the constructor applies it.
    busqueda_->setTexto(textoInicial.value_or(QString()).trimmed());

    auto* arriba = new QHBoxLayout;
    arriba->setSpacing(8);
    arriba->addWidget(busqueda_, 1);
    if (permitirAlta_) {
        const auto& t = AppTheme::actual();
        alta_ = new QToolButton;
        alta_->setObjectName(QStringLiteral("altaRapida"));
        alta_->setToolTip(QStringLiteral("Agregar cliente"));
        alta_->setFixedSize(44, 44);
        alta_->setIconSize(QSize(22, 22));
        alta_->setIcon(iconoMaterial(QStringLiteral("person_add"), t.colores.onSecondaryContainer, 22));
        alta_->setStyleSheet(estilos_kit::botonTonal(t, 12, 0));
        // The spinner is a child of the button and sits over its centre: (44 - 18) / 2 = 13 pixels
        // from each edge. ponerOcupado shows it in place of the icon.
        giro_ = new IndicadorCircular(18, 2, alta_);
        giro_->move((44 - 18) / 2, (44 - 18) / 2);
        giro_->hide();
        connect(alta_, &QToolButton::clicked, this,
                [this] { lanzar(altaRapida(this), QStringLiteral("Cliente")); });
        arriba->addWidget(alta_);
    }

    conteo_ = texto({}, "etiquetaMediana", QStringLiteral("conteo"));

    modelo_ = new ModeloClientesSelector(this);
    vista_ = new QListView;
    vista_->setObjectName(QStringLiteral("listaClientes"));
    vista_->setModel(modelo_);
    vista_->setItemDelegate(new DelegadoTarjetaCliente(vista_));
    vista_->setUniformItemSizes(true);
    vista_->setFrameShape(QFrame::NoFrame);
    vista_->setSelectionMode(QAbstractItemView::SingleSelection);
    vista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    vista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vista_->setMouseTracking(false);
    vista_->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    vista_->viewport()->setAutoFillBackground(false);
    vista_->viewport()->setCursor(Qt::PointingHandCursor);
    // This filter catches Enter while the list itself has the focus; the search field has its own
    // handling through elegirConTeclado.
    vista_->installEventFilter(this);
    connect(vista_, &QListView::clicked, this, [this](const QModelIndex& i) { elegirFila(i.row()); });
    // Desde la búsqueda: ↑/↓ recorren las tarjetas y Enter elige; un id tecleado completo elige
    // a ese cliente aunque otros lo contengan.
    EleccionConTeclado teclado;
    // Searches the complete catalogue and not the filtered rows. The text must equal the id
    // exactly, so "12" picks client 12 and not 120, and clients without an id are skipped.
    teclado.codigoExacto = [this](const QString& texto) {
        for (const Cliente& c : std::as_const(clientes_)) {
            if (!c.idCliente || QString::number(*c.idCliente) != texto) continue;
            if (alElegir_) {
                // The callback and the client are copied because choosing can close the selector
                // and destroy this body along with clientes_. Nothing here touches a member after
                // the call.
                auto f = alElegir_;
                f(Cliente(c));
            }
            return true;
        }
        return false;
    };
    teclado.fila = [this](int fila) { elegirFila(fila); };
    elegirConTeclado(busqueda_->lineaEdicion(), vista_, std::move(teclado));

    // El estado vacío depende solo de si hay clientes, que no cambia: se arma una vez.
    vacio_ = new QWidget;
    vacio_->setObjectName(QStringLiteral("estadoVacio"));
    {
        // This looks at the complete catalogue, not at the current filter: it separates "there are
        // no clients yet" from "the search found nothing".
        const bool sinClientes = clientes_.isEmpty();
        auto* c = new QVBoxLayout(vacio_);
        c->setContentsMargins(16, 32, 16, 16);
        c->setSpacing(8);
        const auto& t = AppTheme::actual();
        auto* icono = new QLabel;
        icono->setFixedSize(72, 72);
        icono->setAlignment(Qt::AlignCenter);
        icono->setStyleSheet(QStringLiteral("QLabel { border-radius: 36px; background: %1; }")
                                 .arg(estilos_kit::css(t.colores.surfaceContainerHigh)));
        icono->setPixmap(
            iconoMaterial(sinClientes ? QStringLiteral("person_off") : QStringLiteral("search_off"),
                          t.colores.onSurfaceVariant, 36)
                .pixmap(36, 36));
        c->addWidget(icono, 0, Qt::AlignHCenter);
        auto* titulo = texto(sinClientes ? QStringLiteral("Aún no hay clientes")
                                         : QStringLiteral("No encontramos coincidencias"),
                             "tituloMediano", QStringLiteral("vacioTitulo"));
        titulo->setAlignment(Qt::AlignCenter);
        auto* detalle =
            texto(sinClientes ? QStringLiteral("Crea el primero para usarlo en ventas y hojas de trabajo.")
                              : QStringLiteral("Prueba otro alias, nombre o ID."),
                  "cuerpoMediano", QStringLiteral("vacioDetalle"));
        detalle->setAlignment(Qt::AlignCenter);
        c->addWidget(titulo);
        c->addWidget(detalle);
        // This second way to add a client exists only with an empty catalogue. No field keeps the
        // button; ponerOcupado finds it by its object name, so the two names must stay equal.
        if (sinClientes && permitirAlta_) {
            auto* agregar = new QPushButton(QStringLiteral("Agregar cliente"));
            agregar->setObjectName(QStringLiteral("agregarCliente"));
            agregar->setIcon(iconoMaterial(QStringLiteral("person_add"), t.colores.primary, 18));
            connect(agregar, &QPushButton::clicked, this,
                    [this] { lanzar(altaRapida(this), QStringLiteral("Cliente")); });
            c->addWidget(agregar, 0, Qt::AlignHCenter);
        }
        c->addStretch(1);
    }
    pila_ = new QStackedWidget;
    pila_->addWidget(vista_);
    pila_->addWidget(vacio_);

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(16, 8, 16, 16);
    columna->setSpacing(10);
    columna->addLayout(arriba);
    columna->addWidget(conteo_);
    columna->addWidget(pila_, 1);

    QObject::connect(busqueda_->lineaEdicion(), &QLineEdit::textChanged, this, [this] { refiltrar(); });
    // The first fill has to come last, since refiltrar uses the model, the counter and the stack.
    refiltrar();
}

// It always starts from clientes_ and never from the rows on screen, so deleting letters brings
// back the clients that an earlier search had left out.
void SelectorClienteCuerpo::refiltrar() {
    modelo_->reemplazar(SelectorCliente::filtrar(clientes_, busqueda_->texto()));
    const int n = modelo_->rowCount();
    conteo_->setText(detalle_selector_cliente::lineaConteo(n, busqueda_->texto()));
    pila_->setCurrentWidget(n == 0 ? vacio_ : static_cast<QWidget*>(vista_));
    // Row 0 becomes the current one after each filter, so the keyboard has a starting point among
    // the new results.
    if (n > 0) vista_->setCurrentIndex(modelo_->index(0));
}

// The row refers to the filtered model, not to clientes_. A row out of range, such as the -1 of an
// invalid index, is ignored.
void SelectorClienteCuerpo::elegirFila(int fila) {
    if (fila < 0 || fila >= modelo_->rowCount() || !alElegir_) return;
    const Cliente elegido = modelo_->en(fila); // copia: elegir puede cerrar y borrar el selector
    // The function is copied too, since the member would disappear with the selector while it is
    // still running.
    auto f = alElegir_;
    f(elegido);
}

bool SelectorClienteCuerpo::eventFilter(QObject* objeto, QEvent* evento) {
    if (const int fila = filaElegidaConEnter(vista_, objeto, evento); fila >= 0) {
        elegirFila(fila);
        // Returning true consumes the key, so the list does not process it as well.
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

// Blocks both ways of adding a client while one is in progress.
void SelectorClienteCuerpo::ponerOcupado(bool ocupado) {
    ocupado_ = ocupado;
    // The button exists only when quick add is allowed, and giro_ is created together with it, so
    // one check covers both.
    if (alta_) {
        alta_->setEnabled(!ocupado);
        const auto& t = AppTheme::actual();
        alta_->setIcon(ocupado
                           ? QIcon()
                           : iconoMaterial(QStringLiteral("person_add"), t.colores.onSecondaryContainer, 22));
        giro_->setVisible(ocupado);
    }
    if (auto* b = findChild<QPushButton*>(QStringLiteral("agregarCliente"))) b->setEnabled(!ocupado);
}

// a mano: el alta es otra página que sigue aunque se cierre el selector; este solo la espera, así
// que no se liga a él y lo mira a mano al volver.
QCoro::Task<> SelectorClienteCuerpo::altaRapida(QPointer<SelectorClienteCuerpo> self) {
    // ocupado_ stops a second click from opening another add page while the first is still
    // waiting.
    if (!self || self->ocupado_ || !self->permitirAlta_) co_return;
    // A local copy keeps the function alive during the wait, even if fijarAltaRapida replaces it
    // in the meantime.
    auto alta = altaRapidaGlobal();
    if (!alta) co_return;
    self->ponerOcupado(true);
    // What was typed in the search is handed to the add page as the proposed name.
    const QString nombre = self->busqueda_->texto().trimmed();
    auto tarea = alta(self, nombre);
    const auto creado = co_await intentar(tarea);
    ignorarFallo(creado, "la página de alta avisa sus propios errores; el selector sigue abierto");
    // The selector may have been closed during the wait. From here on self is used only after this
    // check.
    if (!self) co_return;
    // The busy state is removed before the callback, because choosing can close the selector. It
    // is also removed after a failure, so the user can try again.
    self->ponerOcupado(false);
    // There are two levels to check: that the add did not fail and that it returned a client. The
    // new client goes straight to the callback, without being added to clientes_ or passing
    // through the filter.
    if (creado && *creado && self->alElegir_) self->alElegir_(**creado);
}

} // namespace nuvra
