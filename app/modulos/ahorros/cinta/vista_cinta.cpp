#include "modulos/ahorros/cinta/vista_cinta.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/enlace_texto_editable.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/recarga_con_rueda.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/vigia_tema.h"
#include "marco/reactivo.h"
#include "marco/texto_editable.h"
#include "modulos/ahorros/cinta/barra_meta_ahorro.h"
#include "modulos/ventas/cobranza/cinta/monto_cinta_alineado.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace nuvra {

namespace {

constexpr int kAltoRenglonCinta = 48;
constexpr int kAltoRenglonSimpleCinta = 40;
constexpr int kAltoCabeceraCinta = 48;
constexpr int kAltoSubtotalCinta = 34;
constexpr int kAltoVacioCinta = 88;
constexpr int kBotonFilaCinta = 32;
constexpr int kMargenFilaCinta = 16;

QColor ambarCinta() {
    return AppTheme::actual().oscuro ? QColor(0xFF, 0xB7, 0x4D) : QColor(0xA1, 0x55, 0x00);
}

QColor colorMarcaCinta(MarcaFechaCinta marca) {
    const auto& c = AppTheme::actual().colores;
    switch (marca) {
    case MarcaFechaCinta::vencida:
        return c.error;
    case MarcaFechaCinta::pronto:
        return ambarCinta();
    default:
        return c.onSurfaceVariant;
    }
}

QFont fuentePx(int px, int peso = 400) {
    QFont f;
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(peso));
    return f;
}

EstiloTexto estiloMontoCinta(bool negritas) {
    EstiloTexto e = AppTheme::actual().textos.cuerpoMediano;
    e.color = AppTheme::actual().colores.onSurface;
    if (negritas) e.peso = 700;
    return e;
}

void pintarIcono(QPainter& p, const QRect& r, const QString& icono, const QColor& color, int px = 20) {
    const QRect caja(r.center().x() - px / 2 + 1, r.center().y() - px / 2 + 1, px, px);
    iconoMaterial(icono, color, px).paint(&p, caja);
}

QString textoTituloCinta(TipoVistaCinta tipo) {
    return tipo == TipoVistaCinta::ahorro ? QStringLiteral("Cinta de ahorro")
                                          : QStringLiteral("Cinta de deuda");
}

QString textoIntroCinta(TipoVistaCinta tipo) {
    return tipo == TipoVistaCinta::ahorro
               ? QStringLiteral(
                     u"Anota lo que guardas (monto primero, luego la nota) y elige de dónde salió. Un "
                     u"monto negativo es un retiro: elige a dónde va. Lo de Caja se refleja en el corte.")
               : QStringLiteral(
                     u"Anota lo que debes (monto primero, luego la nota). Usa subgrupos con fecha de "
                     u"pago para que te llegue el recordatorio en Tareas.");
}

QPixmap iconoEncabezadoCinta(const QString& icono) {
    const auto& c = AppTheme::actual().colores;
    const qreal dpr = 2;
    QPixmap pm(QSize(40, 40) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c.primaryContainer);
    p.drawEllipse(QRectF(0, 0, 40, 40));
    pintarIcono(p, QRect(0, 0, 40, 40), icono, c.onPrimaryContainer, 22);
    return pm;
}

} // namespace

QColor colorFechaCinta(MarcaFechaCinta marca) {
    return colorMarcaCinta(marca);
}

QString fechaRenglonCinta(const std::optional<QDateTime>& creadoEn) {
    return creadoEn ? creadoEn->toLocalTime().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// --- Modelo ---

void ModeloVistaCinta::poner(QList<ElementoVistaCinta> elementos) {
    beginResetModel();
    elementos_ = std::move(elementos);
    endResetModel();
}

int ModeloVistaCinta::rowCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : int(elementos_.size());
}

QVariant ModeloVistaCinta::data(const QModelIndex& indice, int rol) const {
    if (!indice.isValid() || indice.row() >= elementos_.size()) return {};
    const ElementoVistaCinta& e = elementos_[indice.row()];
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole) return e.titulo;
    if (rol == kRolRegistro) return QVariant::fromValue(e);
    return {};
}

// --- Delegado ---

QRect DelegadoVistaCinta::rectMenu(const QRect& rect) {
    return {rect.right() - 8 - kBotonFilaCinta, rect.center().y() - kBotonFilaCinta / 2, kBotonFilaCinta,
            kBotonFilaCinta};
}

QRect DelegadoVistaCinta::rectMonto(const QRect& rect, bool) {
    const QRect menu = rectMenu(rect);
    return {menu.left() - 4 - MontoCintaAlineado::ancho, rect.top(), MontoCintaAlineado::ancho,
            rect.height()};
}

QRect DelegadoVistaCinta::rectComprobante(const QRect& rect) {
    const QRect monto = rectMonto(rect, true);
    return {monto.left() - 4 - kBotonFilaCinta, rect.center().y() - kBotonFilaCinta / 2, kBotonFilaCinta,
            kBotonFilaCinta};
}

QSize DelegadoVistaCinta::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const {
    const std::optional<ElementoVistaCinta> registro = registroDeFila<ElementoVistaCinta>(indice);
    const int ancho = opcion.rect.width() > 0 ? opcion.rect.width() : 320;
    if (!registro) return {ancho, kAltoRenglonCinta};
    const ElementoVistaCinta& e = *registro;
    switch (e.tipo) {
    case ElementoVistaCinta::Tipo::cabecera:
        return {ancho, kAltoCabeceraCinta};
    case ElementoVistaCinta::Tipo::subtotal:
        return {ancho, kAltoSubtotalCinta};
    case ElementoVistaCinta::Tipo::vacio:
        return {ancho, kAltoVacioCinta};
    case ElementoVistaCinta::Tipo::espacio:
        return {ancho, 16};
    case ElementoVistaCinta::Tipo::previo:
        return {ancho, kAltoRenglonCinta};
    case ElementoVistaCinta::Tipo::renglon:
        return {ancho, e.subtitulo.isEmpty() ? kAltoRenglonSimpleCinta : kAltoRenglonCinta};
    }
    return {ancho, kAltoRenglonCinta};
}

void DelegadoVistaCinta::paint(QPainter* p, const QStyleOptionViewItem& opcion,
                               const QModelIndex& indice) const {
    const std::optional<ElementoVistaCinta> registro = registroDeFila<ElementoVistaCinta>(indice);
    if (!registro) return;
    const ElementoVistaCinta& e = *registro;
    const auto& c = AppTheme::actual().colores;
    const QRect r = opcion.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QFont titulo = fuentePx(14);
    const QFont pequena = fuentePx(12);
    switch (e.tipo) {
    case ElementoVistaCinta::Tipo::espacio:
        break;
    case ElementoVistaCinta::Tipo::vacio: {
        p->setFont(fuentePx(13));
        p->setPen(c.onSurfaceVariant);
        p->drawText(r.adjusted(kMargenFilaCinta, 8, -kMargenFilaCinta, -8),
                    Qt::AlignCenter | Qt::TextWordWrap, e.titulo);
        break;
    }
    case ElementoVistaCinta::Tipo::cabecera: {
        p->fillRect(r.adjusted(0, 4, 0, 0), c.surfaceContainerHigh);
        const bool boton = !e.menu.isEmpty() || e.renombrar;
        const int derecha = boton ? rectMenu(r).left() - 4 : r.right() - kMargenFilaCinta;
        const QRect texto(r.left() + kMargenFilaCinta, r.top() + 4, derecha - r.left() - kMargenFilaCinta,
                          r.height() - 4);
        QFont negritas = fuentePx(14, 700);
        p->setPen(c.onSurface);
        if (e.subtitulo.isEmpty()) {
            p->setFont(negritas);
            p->drawText(texto, Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(negritas).elidedText(e.titulo, Qt::ElideRight, texto.width()));
        } else {
            const QRect arriba(texto.left(), texto.top() + 3, texto.width(), 20);
            const QRect abajo(texto.left(), arriba.bottom() + 1, texto.width(), 16);
            p->setFont(negritas);
            p->drawText(arriba, Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(negritas).elidedText(e.titulo, Qt::ElideRight, arriba.width()));
            p->setFont(pequena);
            p->setPen(colorMarcaCinta(e.marca));
            p->drawText(abajo, Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(pequena).elidedText(e.subtitulo, Qt::ElideRight, abajo.width()));
        }
        if (boton) {
            QRect b = rectMenu(r);
            b.translate(0, 2);
            pintarIcono(*p, b, e.renombrar ? QStringLiteral("edit") : QStringLiteral("more_vert"),
                        c.onSurfaceVariant);
        }
        break;
    }
    case ElementoVistaCinta::Tipo::subtotal: {
        const QRect monto = rectMonto(r, false);
        const QFont negritas = fuentePx(13, 700);
        p->setFont(negritas);
        p->setPen(c.onSurface);
        p->drawText(QRect(r.left() + kMargenFilaCinta, r.top(), monto.left() - r.left() - kMargenFilaCinta,
                          r.height()),
                    Qt::AlignRight | Qt::AlignVCenter, e.titulo);
        pintarMontoCinta(*p, QRectF(monto).adjusted(0, 6, 0, -6), partesMontoCinta(e.monto),
                         estiloMontoCinta(true), OpcionesMontoCinta{});
        break;
    }
    case ElementoVistaCinta::Tipo::previo:
    case ElementoVistaCinta::Tipo::renglon: {
        if (opcion.state & QStyle::State_MouseOver && e.tocar) p->fillRect(r, c.surfaceContainerLow);
        const bool conComprobante = e.comprobante.has_value();
        const QRect monto = rectMonto(r, conComprobante);
        const int finTexto = (conComprobante ? rectComprobante(r).left() : monto.left()) - 4;
        const QRect texto(r.left() + kMargenFilaCinta, r.top(), finTexto - r.left() - kMargenFilaCinta,
                          r.height());
        if (e.subtitulo.isEmpty()) {
            p->setFont(titulo);
            p->setPen(c.onSurface);
            p->drawText(texto, Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(titulo).elidedText(e.titulo, Qt::ElideRight, texto.width()));
        } else {
            const QRect arriba(texto.left(), r.top() + 5, texto.width(), 20);
            const QRect abajo(texto.left(), arriba.bottom() + 1, texto.width(), 16);
            p->setFont(titulo);
            p->setPen(c.onSurface);
            p->drawText(arriba, Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(titulo).elidedText(e.titulo, Qt::ElideRight, arriba.width()));
            p->setFont(pequena);
            p->setPen(c.onSurfaceVariant);
            p->drawText(abajo, Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(pequena).elidedText(e.subtitulo, Qt::ElideRight, abajo.width()));
        }
        if (conComprobante)
            pintarIcono(*p, rectComprobante(r),
                        e.comprobante->esImagen() ? QStringLiteral("image") : QStringLiteral("attach_file"),
                        c.primary);
        OpcionesMontoCinta op;
        op.subrayar = e.ultimo;
        pintarMontoCinta(*p, QRectF(monto).adjusted(0, 8, 0, -8), partesMontoCinta(e.monto),
                         estiloMontoCinta(false), op);
        if (!e.menu.isEmpty()) pintarIcono(*p, rectMenu(r), QStringLiteral("more_vert"), c.onSurfaceVariant);
        break;
    }
    }
    p->restore();
}

bool DelegadoVistaCinta::editorEvent(QEvent* evento, QAbstractItemModel* modelo,
                                     const QStyleOptionViewItem& opcion, const QModelIndex& indice) {
    // Una copia: la acción puede recargar el modelo.
    const std::optional<ElementoVistaCinta> registro = evento->type() == QEvent::MouseButtonRelease
                                                           ? registroDeFila<ElementoVistaCinta>(indice)
                                                           : std::nullopt;
    if (!registro) return QStyledItemDelegate::editorEvent(evento, modelo, opcion, indice);
    auto* me = static_cast<QMouseEvent*>(evento);
    if (me->button() != Qt::LeftButton) return false;
    const ElementoVistaCinta& e = *registro;
    const QPoint pos = me->position().toPoint();
    const QRect r = opcion.rect;
    if (e.comprobante && e.abrirComprobante && rectComprobante(r).contains(pos)) {
        e.abrirComprobante();
        return true;
    }
    if (rectMenu(r).contains(pos)) {
        if (e.renombrar) {
            e.renombrar();
            return true;
        }
        if (!e.menu.isEmpty()) {
            Q_EMIT menuPedido(indice.row(), me->globalPosition().toPoint());
            return true;
        }
    }
    if (e.tocar) {
        e.tocar();
        return true;
    }
    return false;
}

bool DelegadoVistaCinta::helpEvent(QHelpEvent* evento, QAbstractItemView* vista,
                                   const QStyleOptionViewItem& opcion, const QModelIndex& indice) {
    const std::optional<ElementoVistaCinta> registro =
        evento->type() == QEvent::ToolTip ? registroDeFila<ElementoVistaCinta>(indice) : std::nullopt;
    if (!registro) return QStyledItemDelegate::helpEvent(evento, vista, opcion, indice);
    const ElementoVistaCinta& e = *registro;
    const QRect r = opcion.rect;
    QString texto;
    if (e.comprobante && rectComprobante(r).contains(evento->pos()))
        texto = QStringLiteral("Ver comprobante");
    else if (rectMenu(r).contains(evento->pos()) && e.renombrar)
        texto = QStringLiteral("Renombrar subgrupo");
    else if (rectMenu(r).contains(evento->pos()) && !e.menu.isEmpty())
        texto = e.tipo == ElementoVistaCinta::Tipo::cabecera ? QStringLiteral("Opciones del subgrupo")
                                                             : QStringLiteral("Opciones");
    if (texto.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(evento->globalPos(), texto, vista);
    return true;
}

// --- Vista ---

VistaCinta::VistaCinta(std::unique_ptr<AdaptadorVistaCinta> adaptador, QWidget* parent)
    : QWidget(parent)
    , adaptador_(std::move(adaptador)) {
    const TipoVistaCinta tipo = adaptador_->tipo();
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* volver =
        new BotonIcono(QStringLiteral("arrow_back"), QStringLiteral("Volver"), QStringLiteral("volver"));
    connect(volver, &QToolButton::clicked, this, [this] { adaptador_->regresar(); });
    auto* pdf = new BotonIcono(QStringLiteral("picture_as_pdf"),
                               tipo == TipoVistaCinta::ahorro ? QStringLiteral("Estado de ahorro PDF")
                                                              : QStringLiteral("Estado de cuenta PDF"),
                               QStringLiteral("pdfCinta"));
    connect(pdf, &QToolButton::clicked, this, [this] { adaptador_->pdf(); });
    auto* mas =
        new BotonIcono(QStringLiteral("more_vert"), QStringLiteral(u"Más"), QStringLiteral("masCinta"));
    // El menú se arma al abrirlo (los derechos pueden haber cambiado) y sin la flecha de
    // un botón con menú.
    connect(mas, &QToolButton::clicked, this, [this, mas] {
        auto* menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("menuMasCinta"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (const auto& [texto, accion] : adaptador_->menuMas()) {
            if (texto.isEmpty()) {
                menu->addSeparator();
                continue;
            }
            menu->addAction(texto, this, accion);
        }
        menu->popup(mas->mapToGlobal(QPoint(0, mas->height())));
    });
    AppTituloAppbar::Opciones op;
    op.botonInicial = volver;
    op.acciones = {pdf, mas};
    raiz->addWidget(new AppTituloAppbar(textoTituloCinta(tipo), op, this));

    // Contenido: el indicador, el aviso sin cinta o la cinta.
    auto* contenido = new QWidget;
    auto* columnaContenido = new QVBoxLayout(contenido);
    columnaContenido->setContentsMargins(0, 0, 0, 0);
    columnaContenido->setSpacing(0);
    pila_ = new QStackedWidget;
    pila_->addWidget(paginaCargandoCentrada(QStringLiteral("cargandoCinta")));
    sinCinta_ = new QLabel(QStringLiteral("No se pudo cargar la cinta"));
    sinCinta_->setObjectName(QStringLiteral("sinCinta"));
    sinCinta_->setAlignment(Qt::AlignCenter);
    sinCinta_->setWordWrap(true);
    pila_->addWidget(sinCinta_);

    auto* cintaW = new QWidget;
    auto* col = new QVBoxLayout(cintaW);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // Encabezado.
    auto* encabezado = new QWidget;
    encabezado->setObjectName(QStringLiteral("encabezadoCinta"));
    auto* filaEnc = new QHBoxLayout(encabezado);
    filaEnc->setContentsMargins(16, 10, 16, 6);
    filaEnc->setSpacing(14);
    iconoEncabezado_ = new QLabel;
    iconoEncabezado_->setFixedSize(40, 40);
    filaEnc->addWidget(iconoEncabezado_, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    tituloEncabezado_ = new QLabel;
    tituloEncabezado_->setObjectName(QStringLiteral("tituloEncabezadoCinta"));
    tituloEncabezado_->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    tituloEncabezado_->setWordWrap(true);
    textos->addWidget(tituloEncabezado_);
    subtituloEncabezado_ = new TextoLineas;
    subtituloEncabezado_->setObjectName(QStringLiteral("subtituloEncabezadoCinta"));
    subtituloEncabezado_->setLineasMaximas(2);
    textos->addWidget(subtituloEncabezado_);
    filaEnc->addLayout(textos, 1);
    col->addWidget(encabezado);
    meta_ = new BarraMetaAhorro(CuentaAhorro{});
    meta_->setFont(fuentePx(12));
    auto* filaMeta = new QHBoxLayout;
    filaMeta->setContentsMargins(70, 0, 16, 8);
    filaMeta->addWidget(meta_);
    col->addLayout(filaMeta);

    // Chips.
    chipsArea_ = new QScrollArea;
    chipsArea_->setObjectName(QStringLiteral("chipsCinta"));
    chipsArea_->setFixedHeight(48);
    chipsArea_->setFrameShape(QFrame::NoFrame);
    chipsArea_->setWidgetResizable(true);
    chipsArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipsArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chips_ = new QWidget;
    filaChips_ = new QHBoxLayout(chips_);
    filaChips_->setContentsMargins(12, 6, 12, 6);
    filaChips_->setSpacing(8);
    chipsArea_->setWidget(chips_);
    col->addWidget(chipsArea_);
    auto* divisor = new QFrame;
    divisor->setFrameShape(QFrame::HLine);
    divisor->setProperty("tipo", QStringLiteral("divisor"));
    col->addWidget(divisor);

    // Renglones.
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("renglonesCinta"));
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setUniformItemSizes(false);
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_->setMouseTracking(true);
    modelo_ = new ModeloVistaCinta(lista_);
    auto* delegado = new DelegadoVistaCinta(lista_);
    lista_->setModel(modelo_);
    lista_->setItemDelegate(delegado);
    connect(delegado, &DelegadoVistaCinta::menuPedido, this, &VistaCinta::abrirMenu);
    instalarRecargaConRueda(lista_, [this] { adaptador_->cargar(); });
    col->addWidget(lista_, 1);

    // Captura.
    captura_ = new QWidget;
    captura_->setObjectName(QStringLiteral("capturaCinta"));
    auto* colCaptura = new QVBoxLayout(captura_);
    colCaptura->setContentsMargins(12, 8, 12, 4);
    colCaptura->setSpacing(6);
    if (tipo == TipoVistaCinta::ahorro) {
        auto* filaFuente = new QHBoxLayout;
        filaFuente->setSpacing(8);
        etiquetaFuente_ = new QLabel;
        etiquetaFuente_->setObjectName(QStringLiteral("etiquetaFuenteCaptura"));
        etiquetaFuente_->setProperty("estiloTexto", QStringLiteral("etiquetaMediana"));
        filaFuente->addWidget(etiquetaFuente_);
        auto* fuentesArea = new QScrollArea;
        fuentesArea->setFrameShape(QFrame::NoFrame);
        fuentesArea->setWidgetResizable(true);
        fuentesArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        fuentesArea->setFixedHeight(46);
        auto* fuentesW = new QWidget;
        auto* filaSeg = new QHBoxLayout(fuentesW);
        filaSeg->setContentsMargins(0, 0, 0, 0);
        filaSeg->setSpacing(0);
        auto* grupo = new QButtonGroup(this);
        grupo->setExclusive(true);
        for (const auto& [codigo, texto] :
             {std::pair{QStringLiteral("CAJA"), QStringLiteral("Caja")},
              std::pair{QStringLiteral("BANCO"), QStringLiteral("Banco")},
              std::pair{QStringLiteral("PERSONAL"), QStringLiteral("Bolsa personal")}}) {
            auto* b = new QPushButton(texto);
            b->setObjectName(QStringLiteral("fuenteCaptura") + codigo);
            b->setCheckable(true);
            b->setProperty("tipo", QStringLiteral("segmento"));
            b->setProperty("codigo", codigo);
            b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            grupo->addButton(b);
            filaSeg->addWidget(b);
            fuentes_ << b;
            connect(b, &QPushButton::clicked, this, [this, codigo] { adaptador_->elegirFuente(codigo); });
        }
        filaSeg->addStretch(1);
        fuentesArea->setWidget(fuentesW);
        filaFuente->addWidget(fuentesArea, 1);
        colCaptura->addLayout(filaFuente);
    }
    auto* filaCampo = new QHBoxLayout;
    filaCampo->setSpacing(8);
    campo_ = new QLineEdit;
    campo_->setObjectName(QStringLiteral("campoCaptura"));
    campo_->setPlaceholderText(tipo == TipoVistaCinta::ahorro
                                   ? QStringLiteral(u"500 quincena  ·  -200 gasolina")
                                   : QStringLiteral(u"500 préstamo  ·  -200 corrección"));
    enlazarLinea(campo_, adaptador_->campoCaptura());
    connect(campo_, &QLineEdit::returnPressed, this, [this] { adaptador_->agregar(); });
    connect(adaptador_->controlador(), SIGNAL(focoCapturaPedido()), campo_, SLOT(setFocus()));
    filaCampo->addWidget(campo_, 1);
    agregar_ =
        new BotonIcono(QStringLiteral("add"), QStringLiteral("Agregar"), QStringLiteral("agregarRenglon"));
    agregar_->setProperty("tipo", QStringLiteral("tonal"));
    connect(agregar_, &QToolButton::clicked, this, [this] { adaptador_->agregar(); });
    filaCampo->addWidget(agregar_);
    colCaptura->addLayout(filaCampo);
    destino_ = new QLabel;
    destino_->setObjectName(QStringLiteral("destinoCaptura"));
    destino_->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    colCaptura->addWidget(destino_);
    col->addWidget(captura_);

    // Barra del saldo.
    auto* barraSaldo = new QFrame;
    barraSaldo->setObjectName(QStringLiteral("barraSaldoCinta"));
    barraSaldo->setProperty("tipo", QStringLiteral("franjaTenue"));
    barraSaldo->setAutoFillBackground(true);
    auto* filaSaldo = new QHBoxLayout(barraSaldo);
    filaSaldo->setContentsMargins(16, 10, 16, 10);
    filaSaldo->setSpacing(8);
    saldo_ = new TextoLineas;
    saldo_->setObjectName(QStringLiteral("saldoCinta"));
    saldo_->setLineasMaximas(1);
    saldo_->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700;"));
    saldo_->setMinimumWidth(40);
    saldo_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    filaSaldo->addWidget(saldo_, 1);
    botonesSaldoW_ = new QWidget;
    filaBotonesSaldo_ = new QHBoxLayout(botonesSaldoW_);
    filaBotonesSaldo_->setContentsMargins(0, 0, 0, 0);
    filaBotonesSaldo_->setSpacing(8);
    filaSaldo->addWidget(botonesSaldoW_);
    col->addWidget(barraSaldo);

    pila_->addWidget(cintaW);
    columnaContenido->addWidget(pila_, 1);
    raiz->addWidget(
        new AppResponsivePageBody(textoTituloCinta(tipo), textoIntroCinta(tipo), contenido, 920, true), 1);

    parteReactiva(this, [this] { redibujar_(); });
    parteReactiva(this, [this] {
        QList<ElementoVistaCinta> elementos = adaptador_->elementos();
        ElementoVistaCinta espacio;
        espacio.tipo = ElementoVistaCinta::Tipo::espacio;
        elementos << espacio;
        modelo_->poner(std::move(elementos));
    });
    alCambiarTema(this, [this] { redibujar_(); });
}

VistaCinta::~VistaCinta() = default;

void VistaCinta::abrirMenu(int fila, QPoint global) {
    if (fila < 0 || fila >= modelo_->rowCount()) return;
    const QList<EntradaMenuCinta> entradas = modelo_->elemento(fila).menu;
    if (entradas.isEmpty()) return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuRenglonCinta"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto& [texto, accion] : entradas)
        menu->addAction(texto, this, accion);
    menu->popup(global);
}

void VistaCinta::redibujar_() {
    const EstadoVistaCinta e = adaptador_->estado();
    if (!e.hayCinta) {
        pila_->setCurrentIndex(e.cargando ? 0 : 1);
    } else {
        pila_->setCurrentIndex(2);
    }
    redibujarEncabezado_(e);
    redibujarChips_(e);
    redibujarCaptura_(e);
    redibujarSaldo_(e);
}

void VistaCinta::redibujarEncabezado_(const EstadoVistaCinta& e) {
    iconoEncabezado_->setPixmap(iconoEncabezadoCinta(e.iconoEncabezado));
    tituloEncabezado_->setText(e.tituloEncabezado);
    subtituloEncabezado_->setTexto(e.subtituloEncabezado);
    subtituloEncabezado_->setVisible(!e.subtituloEncabezado.isEmpty());
    subtituloEncabezado_->setToolTip(e.subtituloEncabezado);
    meta_->setVisible(e.meta.has_value());
    if (e.meta) meta_->ponerCuenta(*e.meta);
}

void VistaCinta::redibujarChips_(const EstadoVistaCinta& e) {
    QString firma = e.puedeMutar ? QStringLiteral("+") : QStringLiteral("-");
    firma += AppTheme::actual().oscuro ? QStringLiteral("o") : QStringLiteral("c");
    for (const ChipVistaCinta& ch : e.chips)
        firma += QStringLiteral("|%1|%2|%3|%4")
                     .arg(ch.nombre)
                     .arg(ch.total, 0, 'f', 2)
                     .arg(ch.seleccionado)
                     .arg(int(ch.marca));
    if (firma == firmaChips_) return;
    firmaChips_ = firma;
    while (QLayoutItem* item = filaChips_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    const auto& c = AppTheme::actual().colores;
    auto chip = [this](const QString& texto, const QString& nombre, bool seleccionado, bool accion) {
        auto* b = new QPushButton(texto, chips_);
        b->setObjectName(nombre);
        b->setProperty("tipo", accion ? QStringLiteral("chipAccion") : QStringLiteral("chip"));
        b->setCheckable(!accion);
        b->setChecked(seleccionado);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        filaChips_->addWidget(b);
        return b;
    };
    bool resumen = true;
    for (const ChipVistaCinta& ch : e.chips)
        resumen = resumen && !ch.seleccionado;
    auto* r = chip(QStringLiteral("Resumen"), QStringLiteral("chipResumen"), resumen, false);
    connect(r, &QPushButton::clicked, this, [this] { adaptador_->elegirGrupo(std::nullopt); });
    int i = 0;
    for (const ChipVistaCinta& ch : e.chips) {
        auto* b = chip(ch.nombre + QStringLiteral("  ") + formatoMoneda(ch.total),
                       QStringLiteral("chipGrupo%1").arg(i++), ch.seleccionado, false);
        b->setProperty("grupo", ch.nombre);
        if (ch.marca != MarcaFechaCinta::ninguna) {
            b->setIcon(iconoMaterial(QStringLiteral("event"), colorMarcaCinta(ch.marca), 14));
            b->setIconSize(QSize(14, 14));
        }
        connect(b, &QPushButton::clicked, this,
                [this, nombre = ch.nombre] { adaptador_->elegirGrupo(nombre); });
    }
    if (e.puedeMutar) {
        auto* nuevo = chip(QStringLiteral("Subgrupo"), QStringLiteral("chipNuevoSubgrupo"), false, true);
        nuevo->setIcon(iconoMaterial(QStringLiteral("add"), c.primary, 16));
        connect(nuevo, &QPushButton::clicked, this, [this] { adaptador_->nuevoSubgrupo(); });
    }
    filaChips_->addStretch(1);
    // El estilo de los chips (relleno, letra) llega al pulirlos dentro de la ventana: solo
    // entonces su ancho es el de su texto entero, y la tira se desplaza en vez de apretarlos.
    QTimer::singleShot(0, chips_, [w = chips_] {
        for (auto* b : w->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
            b->ensurePolished();
            b->setMinimumWidth(b->sizeHint().width());
        }
    });
}

void VistaCinta::redibujarCaptura_(const EstadoVistaCinta& e) {
    captura_->setVisible(e.puedeMutar);
    campo_->setEnabled(!e.ocupado);
    agregar_->setEnabled(!e.ocupado);
    destino_->setText(QStringLiteral(u"Se anota en «") + e.destinoCaptura + QStringLiteral(u"»"));
    if (etiquetaFuente_) etiquetaFuente_->setText(e.etiquetaFuente);
    for (QPushButton* b : fuentes_)
        b->setChecked(b->property("codigo").toString() == e.fuenteCaptura);
}

void VistaCinta::redibujarSaldo_(const EstadoVistaCinta& e) {
    const bool ahorro = adaptador_->tipo() == TipoVistaCinta::ahorro;
    saldo_->setColor(ahorro ? verdeAhorro() : AppTheme::actual().colores.onSurface);
    saldo_->setToolTip(e.etiquetaSaldo);
    saldo_->setTexto(e.etiquetaSaldo);
    QStringList nombres;
    for (const BotonSaldoCinta& b : e.botonesSaldo)
        nombres << b.nombre;
    QStringList actuales;
    for (QPushButton* b : botonesSaldo_)
        actuales << b->objectName();
    if (nombres != actuales) {
        for (QPushButton* b : botonesSaldo_)
            b->deleteLater();
        botonesSaldo_.clear();
        for (const BotonSaldoCinta& d : e.botonesSaldo) {
            auto* b = new QPushButton(d.texto, botonesSaldoW_);
            b->setObjectName(d.nombre);
            b->setProperty("tipo", d.lleno ? QStringLiteral("lleno") : QStringLiteral("contorno"));
            filaBotonesSaldo_->addWidget(b);
            botonesSaldo_ << b;
        }
    }
    for (int i = 0; i < botonesSaldo_.size(); ++i) {
        QPushButton* b = botonesSaldo_[i];
        const BotonSaldoCinta& d = e.botonesSaldo[i];
        const auto& c = AppTheme::actual().colores;
        b->setIcon(iconoMaterial(d.icono, d.lleno ? c.onPrimary : c.primary, 18));
        b->setEnabled(d.habilitado);
        b->disconnect(this);
        connect(b, &QPushButton::clicked, this, d.accion);
    }
    botonesSaldoW_->setVisible(!botonesSaldo_.isEmpty());
}

} // namespace nuvra
