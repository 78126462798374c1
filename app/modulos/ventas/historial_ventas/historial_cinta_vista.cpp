/*
 * Shows a customer's movements, or a search result, as a paged list that can be filtered by
 * charges or payments. State lives in the view: `cargar` changes it around an asynchronous request
 * and `redibujar_` turns it into one of four stacked pages, so a state change reaches the screen
 * only after `redibujar_` runs. The model receives its own copy of the rows plus an optional
 * footer row, and the delegate paints from the model's roles alone. A sequence number lets the
 * newest load win when several overlap. Clicking a row waits for the opened screen to finish and
 * then loads the first page again.
 */
#include "modulos/ventas/historial_ventas/historial_cinta_vista.h"

#include "core/formato/formato_moneda.h"
#include "core/ui/avisar_fallo.h"
#include "marco/resultado.h"
#include "core/theme/app_theme.h"
#include "core/ui/indicador_circular.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "services/api_cliente_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// Used for amounts below zero, which are the ones that reduce what the customer owes.
const QColor kVerdePagoCinta(0x38, 0x8E, 0x3C);
constexpr int kAltoRenglonCinta = 64;

// Equal stretches above and below keep the content in the middle vertically. The returned widget
// has no parent yet, so the caller must hand it to a layout or to the list, which then owns it
// together with the children.
QWidget* centradoCinta(QWidget* hijo, QWidget* hijo2 = nullptr) {
    auto* w = new QWidget;
    auto* c = new QVBoxLayout(w);
    c->addStretch(1);
    c->addWidget(hijo, 0, Qt::AlignHCenter);
    if (hijo2) c->addWidget(hijo2, 0, Qt::AlignHCenter);
    c->addStretch(1);
    return w;
}

} // namespace

// ---------------------------------------------------------------------------------------

void ModeloMovimientosCinta::poner(QList<MovimientoCintaHistorial> movimientos, bool conPie) {
    // The full reset invalidates existing indexes, so a caller that needs an index, such as the
    // footer's, must ask for it after this call.
    beginResetModel();
    movimientos_ = std::move(movimientos);
    conPie_ = conPie;
    endResetModel();
}

// The list is flat, so a valid parent has no children. The footer counts as one more row: 20
// movements with `conPie_` give 21 rows, and the footer is row 20.
int ModeloMovimientosCinta::rowCount(const QModelIndex& padre) const {
    if (padre.isValid()) return 0;
    return int(movimientos_.size()) + (conPie_ ? 1 : 0);
}

QString ModeloMovimientosCinta::titulo(const MovimientoCintaHistorial& m) {
    return m.nombreCliente + QStringLiteral(" · ") + m.conceptoVisible();
}

// Blank parts are left out before joining, so no separator is left hanging. A hidden group "Norte"
// with user "ana" and nothing else gives "Norte (oculto) · ana".
QString ModeloMovimientosCinta::subtitulo(const MovimientoCintaHistorial& m) {
    QStringList partes;
    const QString grupo = m.nombreGrupo.trimmed();
    if (!grupo.isEmpty()) partes << (m.grupoOculto ? grupo + QStringLiteral(" (oculto)") : grupo);
    if (m.fecha && m.fecha->isValid()) partes << m.fecha->toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    if (!m.usuario.trimmed().isEmpty()) partes << m.usuario;
    if (m.idCargoAuto) partes << QStringLiteral(u"cargo automático");
    if (!m.folioVentaOrigen.trimmed().isEmpty()) partes << QStringLiteral("de venta ") + m.folioVentaOrigen;
    return partes.join(QStringLiteral(" · "));
}

QString ModeloMovimientosCinta::monto(const MovimientoCintaHistorial& m) {
    // The sign is written here and the formatter gets the absolute value, so a minus can't appear
    // twice. Zero takes the plus sign.
    return (m.monto < 0 ? QStringLiteral("-") : QStringLiteral("+")) + formatoMoneda(std::abs(m.monto));
}

// Any state other than these two gives an empty string, which the delegate takes as "no mark" and
// leaves out of the height calculation.
QString ModeloMovimientosCinta::marcaFactura(const MovimientoCintaHistorial& m) {
    if (m.estadoFactura == u"FACTURADO") return QStringLiteral("F-") + m.folioFactura;
    if (m.estadoFactura == u"RESERVADO") return QStringLiteral("#") + m.folioFactura;
    return {};
}

QVariant ModeloMovimientosCinta::data(const QModelIndex& indice, int rol) const {
    if (!indice.isValid() || indice.row() < 0 || indice.row() >= rowCount()) return {};
    // `rowCount` includes the footer, so the check above lets its row through. It must be answered
    // here, before `movimientos_` is indexed, because it has no movement behind it.
    if (indice.row() >= movimientos_.size()) return rol == rolEsPie ? QVariant(true) : QVariant();
    const MovimientoCintaHistorial& m = movimientos_[indice.row()];
    const TemaApp& tema = AppTheme::actual();
    switch (rol) {
    case Qt::DisplayRole: return titulo(m);
    case rolSubtitulo: return subtitulo(m);
    case rolMonto: return monto(m);
    case rolColorMonto: return m.monto < 0 ? kVerdePagoCinta : tema.colores.onSurface;
    case rolMarcaFactura: return marcaFactura(m);
    case rolColorMarca: return m.estadoFactura == u"RESERVADO" ? tema.colores.error : tema.colores.primary;
    case rolEsPie: return false;
    default: return {};
    }
}

// ---------------------------------------------------------------------------------------

QSize DelegadoMovimientoCinta::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const {
    // The footer is lower than a movement row, which is why the list is told that its item sizes
    // are not uniform.
    if (indice.data(ModeloMovimientosCinta::rolEsPie).toBool()) return {opcion.rect.width(), 48};
    return {opcion.rect.width(), kAltoRenglonCinta};
}

void DelegadoMovimientoCinta::paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const {
    // The footer's content is a real widget placed over the row by `redibujar_`, so nothing is
    // painted underneath, not even the divider.
    if (indice.data(ModeloMovimientosCinta::rolEsPie).toBool()) return;
    const TemaApp& tema = AppTheme::actual();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect r = opcion.rect.adjusted(16, 6, -16, -6);
    // The hover fill covers the whole row, while text stays inside the inset rectangle `r`.
    if (opcion.state & QStyle::State_MouseOver) p->fillRect(opcion.rect, tema.colores.surfaceContainerHigh);

    QFont fuenteMonto = tema.textos.cuerpoGrande.fuente();
    fuenteMonto.setWeight(QFont::Bold);
    const QFont fuenteMarca = tema.textos.cuerpoPequeno.fuente();
    const QString monto = indice.data(ModeloMovimientosCinta::rolMonto).toString();
    const QString marca = indice.data(ModeloMovimientosCinta::rolMarcaFactura).toString();
    // The right column is as wide as the wider of amount and mark, and the left one gets what
    // remains minus a gap of 12. In a row 400 wide, `r` measures 368; with a right column of 90,
    // the text on the left has 266.
    const int anchoDerecha =
        qMax(QFontMetrics(fuenteMonto).horizontalAdvance(monto), QFontMetrics(fuenteMarca).horizontalAdvance(marca));
    const QRect derecha(r.right() - anchoDerecha, r.top(), anchoDerecha, r.height());
    const QRect izquierda(r.left(), r.top(), r.width() - anchoDerecha - 12, r.height());

    QFont fuenteTitulo = tema.textos.cuerpoGrande.fuente();
    fuenteTitulo.setWeight(QFont::Medium);
    const QFont fuenteSub = tema.textos.cuerpoMediano.fuente();
    const QFontMetrics mt(fuenteTitulo);
    const QFontMetrics ms(fuenteSub);
    p->setFont(fuenteTitulo);
    p->setPen(tema.colores.onSurface);
    const QRect rTitulo(izquierda.left(), izquierda.top(), izquierda.width(), mt.height());
    p->drawText(rTitulo, Qt::AlignLeft | Qt::AlignVCenter,
                mt.elidedText(indice.data(Qt::DisplayRole).toString(), Qt::ElideRight, rTitulo.width()));
    // El subtítulo, a lo más en dos líneas; la segunda se corta con puntos suspensivos.
    p->setFont(fuenteSub);
    p->setPen(tema.colores.onSurfaceVariant);
    const QString sub = indice.data(ModeloMovimientosCinta::rolSubtitulo).toString();
    QString linea1 = sub;
    QString linea2;
    if (ms.horizontalAdvance(sub) > izquierda.width()) {
        // Starts from the whole text and steps back one space at a time until the piece fits. For
        // "Grupo A · 05/03/2024 10:30 · ana" with room for about 22 characters, it tries 32, 28,
        // 26 and 20, leaving "10:30 · ana" for the second line.
        int corte = sub.size();
        while (corte > 0 && ms.horizontalAdvance(sub.left(corte)) > izquierda.width())
            corte = sub.lastIndexOf(u' ', corte - 1);
        // No usable space was found, so everything goes to the first line and the second stays
        // empty.
        if (corte <= 0) corte = sub.size();
        linea1 = sub.left(corte);
        linea2 = ms.elidedText(sub.mid(corte).trimmed(), Qt::ElideRight, izquierda.width());
        // This shortens the first line only when there was no place to break; a line cut at a
        // space already fits.
        linea1 = ms.elidedText(linea1, Qt::ElideRight, izquierda.width());
    }
    int y = rTitulo.bottom() + 2;
    p->drawText(QRect(izquierda.left(), y, izquierda.width(), ms.height()), Qt::AlignLeft | Qt::AlignVCenter, linea1);
    if (!linea2.isEmpty())
        p->drawText(QRect(izquierda.left(), y + ms.height(), izquierda.width(), ms.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, linea2);

    const QFontMetrics mm(fuenteMonto);
    p->setFont(fuenteMonto);
    p->setPen(indice.data(ModeloMovimientosCinta::rolColorMonto).value<QColor>());
    // Amount and mark are centred as one block. With 52 of height, an amount of 20 and a mark of
    // 14, the block starts 9 below the top; without a mark, the amount is centred alone.
    const int altoDerecha = mm.height() + (marca.isEmpty() ? 0 : QFontMetrics(fuenteMarca).height());
    const int y0 = derecha.top() + (derecha.height() - altoDerecha) / 2;
    p->drawText(QRect(derecha.left(), y0, derecha.width(), mm.height()), Qt::AlignRight | Qt::AlignVCenter, monto);
    if (!marca.isEmpty()) {
        p->setFont(fuenteMarca);
        p->setPen(indice.data(ModeloMovimientosCinta::rolColorMarca).value<QColor>());
        p->drawText(QRect(derecha.left(), y0 + mm.height(), derecha.width(), QFontMetrics(fuenteMarca).height()),
                    Qt::AlignRight | Qt::AlignVCenter, marca);
    }
    // Divisor fino entre renglones.
    p->setPen(QPen(tema.colores.outlineVariant, 1));
    p->drawLine(opcion.rect.left() + 16, opcion.rect.bottom(), opcion.rect.right() - 16, opcion.rect.bottom());
    p->restore();
}

// ---------------------------------------------------------------------------------------

HistorialCintaVista::HistorialCintaVista(std::optional<qint64> idCliente, QString textoBusqueda, QWidget* parent,
                                         FuentePagina fuente, AbrirCinta abrir)
    : QWidget(parent)
    , idCliente_(idCliente)
    , textoBusqueda_(std::move(textoBusqueda))
    , fuente_(std::move(fuente))
    , abrir_(std::move(abrir)) {
    setObjectName(QStringLiteral("historialCintaVista"));
    // The source and the opening action can be supplied from outside; the service and the
    // navigator are used only when they come empty.
    if (!fuente_) {
        fuente_ = [](std::optional<qint64> id, ConsultaHistorialCinta c) {
            return buscar<ApiClienteService>().historialMovimientosCinta(id, std::move(c));
        };
    }
    if (!abrir_) {
        abrir_ = [](QVariantMap argumentos) -> QCoro::Task<> {
            // Without a current navigator the task finishes at once, and `abrirCinta_` goes on to
            // its reload.
            if (auto* nav = Navegador::actual()) {
                auto espera = nav->irAYEsperar(QStringLiteral("/cobranza/cinta"), argumentos);
                co_await std::move(espera);
            }
        };
    }

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(4);

    auto* fila = new QHBoxLayout;
    fila->setSpacing(8);
    const QList<QPair<QString, std::optional<QString>>> clases{
        {QStringLiteral("Todo"), std::nullopt},
        {QStringLiteral("Cargos"), QStringLiteral("CARGO")},
        {QStringLiteral("Pagos"), QStringLiteral("PAGO")}};
    // The order of the chips is a contract with `redibujar_`, which works out each chip's class
    // from its position.
    const QStringList nombres{QStringLiteral("chipTodo"), QStringLiteral("chipCargos"), QStringLiteral("chipPagos")};
    for (int i = 0; i < clases.size(); ++i) {
        auto* chip = new QPushButton(clases[i].first);
        chip->setObjectName(nombres[i]);
        chip->setProperty("tipo", QStringLiteral("chip"));
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        const std::optional<QString> clase = clases[i].second;
        connect(chip, &QPushButton::clicked, this, [this, clase] {
            cambiarTipo(clase);
            // Clicking the chip that is already active makes Qt uncheck it, while `cambiarTipo`
            // returns early because nothing changed. This call puts the check mark back.
            redibujar_();
        });
        fila->addWidget(chip);
        chips_ << chip;
    }
    auto* nota = new QLabel(QStringLiteral("Solo consulta: no suma a ventas ni cortes"));
    nota->setObjectName(QStringLiteral("notaSoloConsulta"));
    nota->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    nota->setWordWrap(true);
    fila->addWidget(nota, 1);
    columna->addLayout(fila);

    auto* contenedor = new QWidget;
    // Pages are selected by number in `redibujar_`, so the order of insertion matters: 0 error, 1
    // loading, 2 empty, 3 list.
    area_ = new QStackedLayout(contenedor);

    textoError_ = new QLabel;
    textoError_->setObjectName(QStringLiteral("mensajeErrorCinta"));
    textoError_->setAlignment(Qt::AlignCenter);
    textoError_->setWordWrap(true);
    auto* reintentar = new QPushButton(QStringLiteral("Reintentar"));
    reintentar->setObjectName(QStringLiteral("reintentarCinta"));
    reintentar->setProperty("tipo", QStringLiteral("texto"));
    reintentar->setIcon(QIcon::fromTheme(QStringLiteral("view-refresh")));
    connect(reintentar, &QPushButton::clicked, this, [this] { lanzar(cargar(), QStringLiteral("HistorialCinta")); });
    area_->addWidget(centradoCinta(textoError_, reintentar));

    auto* indicador = new IndicadorCircular(32, 3);
    area_->addWidget(centradoCinta(indicador));

    textoVacio_ = new QLabel(QStringLiteral("Sin renglones de Cinta"));
    textoVacio_->setObjectName(QStringLiteral("sinRenglonesCinta"));
    textoVacio_->setAlignment(Qt::AlignCenter);
    area_->addWidget(centradoCinta(textoVacio_));

    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaMovimientosCinta"));
    lista_->setModel(&modelo_);
    lista_->setItemDelegate(new DelegadoMovimientoCinta(lista_));
    lista_->setUniformItemSizes(false);
    lista_->setMouseTracking(true);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista_->setFrameShape(QFrame::NoFrame);
    connect(lista_, &QListView::clicked, this, [this](const QModelIndex& i) {
        // The footer row can also be clicked and has no movement, so its index is dropped here.
        if (i.row() < 0 || i.row() >= movimientos_.size()) return;
        lanzar(abrirCinta_(movimientos_[i.row()]), QStringLiteral("HistorialCinta"));
    });
    area_->addWidget(lista_);
    columna->addWidget(contenedor, 1);

    redibujar_();
    // La primera página se pide en cuanto la vista existe.
    lanzar(cargar(), QStringLiteral("HistorialCinta"));
}

HistorialCintaVista::~HistorialCintaVista() = default;

void HistorialCintaVista::actualizarEntradas(std::optional<qint64> idCliente, const QString& textoBusqueda) {
    // The text is compared trimmed because the query sends it trimmed: going from "ana" to "ana "
    // doesn't trigger a new request.
    const bool cambio = idCliente != idCliente_ || textoBusqueda.trimmed() != textoBusqueda_.trimmed();
    idCliente_ = idCliente;
    textoBusqueda_ = textoBusqueda;
    if (cambio) lanzar(cargar(), QStringLiteral("HistorialCinta"));
}

void HistorialCintaVista::cambiarTipo(const std::optional<QString>& tipo) {
    if (tipo == tipo_) return;
    tipo_ = tipo;
    lanzar(cargar(), QStringLiteral("HistorialCinta"));
}

// With `mas` false the list starts over; with `mas` true the rows stay and the next page is added
// at the end. `cargar` may be called again while another load is waiting.
QCoro::Task<> HistorialCintaVista::cargar(bool mas) {
    // If load 7 is waiting and load 8 starts, 7 finds a different number when it resumes and
    // leaves without touching the rows, the error or `cargando_`, which by then belong to 8.
    const quint64 mia = ++secuencia_;
    cargando_ = true;
    mensajeError_.reset();
    if (!mas) {
        movimientos_.clear();
        hayMas_ = false;
    }
    redibujar_();

    ConsultaHistorialCinta consulta;
    consulta.q = textoBusqueda_.trimmed();
    consulta.tipo = tipo_;
    // The last row's id is the cursor for the next page. With no rows there is no cursor, and the
    // first page is requested.
    if (mas && !movimientos_.isEmpty()) consulta.antesDe = movimientos_.last().idMovimiento;
    auto tareaPagina = fuente_(idCliente_, std::move(consulta));
    const auto pagina = co_await intentar(tareaPagina);
    // Una carga ya superada (otra búsqueda, otro filtro) no pisa a la más nueva.
    if (secuencia_ != mia) co_return;
    // A failed "load more" leaves the rows and `hayMas_` as they were, so the button returns and
    // the same page can be requested again.
    if (pagina) {
        movimientos_.append(pagina->items);
        hayMas_ = pagina->hayMas;
    } else if (const auto* e = pagina.falloDe<ErrorHttp>()) {
        // Lo que no es un error de la petición no se vuelve mensaje; la carga termina igual.
        mensajeError_ = e->estadoHttp() == 403 ? QStringLiteral("Sin permiso para ver la Cinta de cobranza")
                                               : textoDeFallo(pagina.fallo(), QString(), TextoDeFallo::usuario);
    }
    cargando_ = false;
    redibujar_();
}

// The movement is taken by value because the list may be cleared or replaced while this coroutine
// is suspended.
QCoro::Task<> HistorialCintaVista::abrirCinta_(MovimientoCintaHistorial m) {
    QVariantMap argumentos{{QStringLiteral("idCliente"), m.idCliente},
                           {QStringLiteral("nombreCliente"), m.nombreCliente}};
    // A hidden or blank group isn't passed on, so the screen opens without an active group.
    if (!m.nombreGrupo.trimmed().isEmpty() && !m.grupoOculto)
        argumentos.insert(QStringLiteral("grupoActivo"), m.nombreGrupo);
    auto espera = abrir_(std::move(argumentos));
    co_await std::move(espera);
    // Reloading from the first page brings in changes made meanwhile; pages added with "load more"
    // have to be requested again.
    co_await cargar();
}

void HistorialCintaVista::redibujar_() {
    for (int i = 0; i < chips_.size(); ++i) {
        const std::optional<QString> clase =
            i == 0 ? std::nullopt : std::optional<QString>(i == 1 ? QStringLiteral("CARGO") : QStringLiteral("PAGO"));
        chips_[i]->setChecked(clase == tipo_);
    }
    // The error page is used only when there are no rows to show; loaded rows take precedence over
    // a message.
    if (mensajeError_ && movimientos_.isEmpty()) {
        textoError_->setText(*mensajeError_);
        area_->setCurrentIndex(0);
        return;
    }
    if (movimientos_.isEmpty()) {
        area_->setCurrentIndex(cargando_ ? 1 : 2);
        return;
    }
    // El pie anterior se suelta a mano: la vista no siempre borra sus widgets de renglón.
    if (pie_) {
        // Hidden at once but deleted later, because this can run inside the click of the button
        // that lives in this very footer: `cargar(true)` redraws before its first suspension.
        pie_->hide();
        pie_->deleteLater();
    }
    area_->setCurrentIndex(3);
    // Al sumar una página la lista se queda donde estaba.
    const int desplazamiento = lista_->verticalScrollBar()->value();
    modelo_.poner(movimientos_, hayMas_);
    lista_->verticalScrollBar()->setValue(desplazamiento);
    // Without more pages the model has no footer row, so there is no index to attach a widget to.
    if (!hayMas_) return;
    // El último renglón: el indicador mientras carga, si no el botón "Cargar más".
    QWidget* pie = nullptr;
    if (cargando_) {
        pie = centradoCinta(new IndicadorCircular(24, 3));
    } else {
        auto* boton = new QPushButton(QStringLiteral(u"Cargar más"));
        boton->setObjectName(QStringLiteral("cargarMasCinta"));
        boton->setProperty("tipo", QStringLiteral("texto"));
        connect(boton, &QPushButton::clicked, this, [this] { lanzar(cargar(true), QStringLiteral("HistorialCinta")); });
        pie = centradoCinta(boton);
    }
    pie_ = pie;
    // The footer's index is the row just past the last movement: with 50 movements, row 50. It has
    // to be requested after `poner`, and the list takes ownership of the widget.
    lista_->setIndexWidget(modelo_.index(int(movimientos_.size())), pie);
}

} // namespace nuvra
