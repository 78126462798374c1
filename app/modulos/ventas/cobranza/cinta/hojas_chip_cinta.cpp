/*
 * Builds the bottom sheets opened from the tape's chips and runs the action chosen in them. Free
 * functions turn a subgroup or a sale into a list of EntradaHojaCinta, and HojaChipCinta draws a
 * row for each entry and closes with a copy of the one clicked. The coroutines mostrar and elegir
 * unpack that value, and the controller's menuSubgrupo and menuVentaChip dispatch on it. Closing
 * without a choice travels as an empty std::any, which becomes ninguna or an empty optional. A
 * separate modal asks for the subgroup name.
 */
#include "modulos/ventas/cobranza/cinta/hojas_chip_cinta.h"

#include "modulos/ventas/cobranza/cinta/factura_cinta.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/boton_fila.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "modulos/ventas/cobranza/cinta/cinta_cargo_auto_menu.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace nuvra {

namespace {

QLabel* etiquetaHojaCinta(const QString& texto, int px, bool negrita, const QColor& color) {
    auto* l = new QLabel(texto);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(negrita);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

// Dividers return early as a thin line and never use the callback. Of the rest, action entries
// become a BotonFila and other kinds a plain QWidget, so the cast to QPushButton further down
// decides which rows can be clicked.
QWidget* filaHojaCinta(const EntradaHojaCinta& e, std::function<void()> alElegir) {
    const auto& c = AppTheme::actual().colores;
    if (e.tipo == EntradaHojaCinta::Tipo::divisor) {
        auto* linea = new QFrame;
        linea->setFrameShape(QFrame::HLine);
        linea->setFixedHeight(1);
        return linea;
    }
    // The error colour applies to enabled entries alone; a disabled one takes the normal colour at
    // alpha 97 of 255, about 38% opaque, so a blocked removal looks inactive rather than
    // dangerous.
    QColor color = e.colorError && e.habilitada ? c.error : c.onSurface;
    if (!e.habilitada) color.setAlpha(97);
    auto* w = e.tipo == EntradaHojaCinta::Tipo::accion ? static_cast<QWidget*>(new BotonFila) : new QWidget;
    w->setObjectName(e.tipo == EntradaHojaCinta::Tipo::encabezado ? QStringLiteral("encabezadoHojaCinta")
                                                                  : QStringLiteral("entradaHojaCinta"));
    w->setAccessibleName(e.titulo);
    w->setMinimumHeight(e.subtitulo.isEmpty() ? 44 : 56);
    auto* fila = new QHBoxLayout(w);
    fila->setContentsMargins(16, 6, 16, 6);
    fila->setSpacing(14);
    auto* icono = new QLabel;
    icono->setPixmap(iconoMaterial(e.icono, color, 22).pixmap(22, 22));
    fila->addWidget(icono);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* titulo = etiquetaHojaCinta(e.titulo, 14, e.tipo == EntradaHojaCinta::Tipo::encabezado, color);
    // With an Ignored horizontal policy the text's own width does not count in the layout, so a
    // long title cannot force the row wider than the sheet, where horizontal scrolling is off.
    titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    textos->addWidget(titulo);
    if (!e.subtitulo.isEmpty()) {
        QColor apagado = c.onSurfaceVariant;
        if (!e.habilitada) apagado.setAlpha(97);
        auto* subtitulo = etiquetaHojaCinta(e.subtitulo, 12, false, apagado);
        subtitulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Una explicación larga (la de un renglón reservado) baja de renglón en teléfono.
        subtitulo->setWordWrap(true);
        textos->addWidget(subtitulo);
    }
    fila->addLayout(textos, 1);
    if (!e.derecha.isEmpty()) fila->addWidget(etiquetaHojaCinta(e.derecha, 12, false, c.onSurfaceVariant));
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        b->setProperty("tipo", QStringLiteral("texto"));
        b->setEnabled(e.habilitada);
        b->setCursor(Qt::PointingHandCursor);
        // The button is also the context object, so the connection and the callback it stores go
        // away with the row.
        QObject::connect(b, &QPushButton::clicked, b, std::move(alElegir));
    }
    return w;
}

} // namespace

QList<EntradaHojaCinta> entradasHojaSubgrupoCinta(const CintaCxcGrupo& grupo) {
    using T = EntradaHojaCinta::Tipo;
    using A = EntradaHojaCinta::Accion;
    const bool vacio = grupo.movimientos.isEmpty();
    // The group's own flag or a single invoiced movement is enough to block renaming. The entry
    // stays in the sheet, disabled, with the reason in its title.
    bool facturados = grupo.tieneFacturados;
    for (const auto& m : grupo.movimientos)
        facturados = facturados || m.estaFacturado();
    QList<EntradaHojaCinta> l;
    l << EntradaHojaCinta{.tipo = T::encabezado,
                          .icono = QStringLiteral("folder"),
                          .titulo = grupo.nombreGrupo,
                          .derecha = vacio ? QStringLiteral("Vacío")
                                           : QString::number(grupo.movimientos.size()) +
                                                 QStringLiteral(" renglones")};
    l << EntradaHojaCinta{.tipo = T::divisor};
    l << EntradaHojaCinta{.accion = A::editarNombre,
                          .icono = QStringLiteral("edit"),
                          .titulo = facturados ? QStringLiteral("Editar nombre (tiene renglones facturados)")
                                               : QStringLiteral("Editar nombre"),
                          .habilitada = !facturados};
    // Removal is enabled just for a group without movements; otherwise the subtitle says what has
    // to be done first.
    l << EntradaHojaCinta{.accion = A::eliminar,
                          .icono = QStringLiteral("delete"),
                          .titulo = QStringLiteral("Eliminar"),
                          .subtitulo =
                              vacio ? QString() : QStringLiteral("Primero quita o mueve sus renglones"),
                          .habilitada = vacio,
                          .colorError = true};
    l << entradasFacturarFusionarSubgrupoCinta(grupo);
    return l;
}

// A group named "Descuentos" gets an empty list, because grupoFacturableCinta rejects that name
// too. Any other group gets a divider, the invoice entry if it has something to invoice, the merge
// entry and a closing divider.
QList<EntradaHojaCinta> entradasFacturarFusionarSubgrupoCinta(const CintaCxcGrupo& grupo) {
    using T = EntradaHojaCinta::Tipo;
    using A = EntradaHojaCinta::Accion;
    const bool facturable = grupoFacturableCinta(grupo);
    const bool descuentos = grupo.nombreGrupo == u"Descuentos";
    QList<EntradaHojaCinta> l;
    if (facturable || !descuentos) l << EntradaHojaCinta{.tipo = T::divisor};
    if (facturable)
        l << EntradaHojaCinta{.accion = A::facturar, .icono = QStringLiteral("receipt"),
                              .titulo = QStringLiteral("Facturar")};
    if (!descuentos) {
        l << EntradaHojaCinta{.accion = A::fusionar, .icono = QStringLiteral("merge"),
                              .titulo = QStringLiteral(u"Fusionar con…")};
        l << EntradaHojaCinta{.tipo = T::divisor};
    }
    return l;
}

// Editing and merging are decided separately: editing by the sale itself, merging by the caller
// through fusionable. Both entries are returned in every case, so the user can read why one is
// disabled.
QList<EntradaHojaCinta> entradasHojaVentaCinta(const VentaDocumentoResumen& venta, bool fusionable) {
    const bool editable = venta.puedeEditarDetalleCredito();
    QString subtitulo = QStringLiteral("Abrir artículos y totales de la nota");
    if (!editable)
        subtitulo = venta.tieneFacturaTimbrada() ? QStringLiteral("Ya tiene CFDI; no se puede editar")
                                                 : QStringLiteral("Solo crédito pendiente sin facturar");
    return {EntradaHojaCinta{.accion = EntradaHojaCinta::Accion::editarVenta,
                             .icono = QStringLiteral("edit_note"),
                             .titulo = QStringLiteral("Ver/Editar venta"),
                             .subtitulo = subtitulo,
                             .habilitada = editable},
            EntradaHojaCinta{.accion = EntradaHojaCinta::Accion::fusionar,
                             .icono = QStringLiteral("merge"),
                             .titulo = fusionable ? QStringLiteral(u"Fusionar con…")
                                                  : QStringLiteral("Fusionar (no disponible: tiene abonos o CFDI)"),
                             .habilitada = fusionable}};
}

// This constructor builds the rows from entries and gives the scroll area its own height limits
// before handing it to armarPanel_.
HojaChipCinta::HojaChipCinta(QWidget* ventana, const QList<EntradaHojaCinta>& entradas)
    : DialogoKit(ventana, true) {
    auto* contenido = new QWidget;
    auto* filas = new QVBoxLayout(contenido);
    filas->setContentsMargins(0, 0, 0, 0);
    filas->setSpacing(0);
    for (const auto& e : entradas) {
        // The entry is captured by value because the click comes after the constructor's list
        // reference may have ended. It must be wrapped as EntradaHojaCinta exactly, since mostrar
        // and elegir cast to that type.
        filas->addWidget(filaHojaCinta(e, [this, e] { cerrarCon(std::any(e)); }));
    }
    auto* desliza = new QScrollArea;
    desliza->setWidget(contenido);
    desliza->setWidgetResizable(true);
    desliza->setFrameShape(QFrame::NoFrame);
    desliza->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The cap leaves 80 pixels of window above the list but does not drop below 200: a window 900
    // high gives 820, one 250 high gives 200, and no window gives 600.
    desliza->setMaximumHeight(qMax(200, ventana ? ventana->height() - 80 : 600));
    // The minimum follows the content up to the cap, so 300 pixels of rows under a cap of 820 show
    // without scrolling. This has to come after the maximum is set, because it reads it.
    desliza->setMinimumHeight(qMin(contenido->sizeHint().height(), desliza->maximumHeight()));
    armarPanel_(desliza);
}

namespace {
// Pide el alto entero de su contenido (QScrollArea lo limita a unos renglones): la hoja crece
// hasta su tope y solo pasado el tope se desplaza.
class DesplazableHojaChip : public QScrollArea {
public:
    QSize sizeHint() const override {
        const QWidget* w = widget();
        if (!w) return QScrollArea::sizeHint();
        const int f = 2 * frameWidth();
        return w->sizeHint() + QSize(f, f);
    }
};
} // namespace

HojaChipCinta::HojaChipCinta(QWidget* ventana, QWidget* contenido, double fraccionAltoMaximo)
    : DialogoKit(ventana, true)
    , fraccionAltoMaximo_(fraccionAltoMaximo) {
    armarPanel_(contenido);
    // The panel exists only once armarPanel_ has run, so the limit cannot be set earlier. It is a
    // first value, which resizeEvent replaces as the sheet changes size.
    if (ventana) panel_->setMaximumHeight(qRound(ventana->height() * fraccionAltoMaximo_));
}

void HojaChipCinta::armarPanel_(QWidget* contenido) {
    setObjectName(QStringLiteral("hojaChipCinta"));
    const auto& c = AppTheme::actual().colores;
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    // The stretch takes the free height above the panel, which keeps the sheet against the bottom
    // edge.
    raiz->addStretch(1);
    panel_ = new QFrame;
    panel_->setObjectName(QStringLiteral("panelHojaChipCinta"));
    panel_->setAutoFillBackground(true);
    QPalette pal = panel_->palette();
    pal.setColor(QPalette::Window, c.surfaceContainerLow);
    panel_->setPalette(pal);
    auto* col = new QVBoxLayout(panel_);
    col->setContentsMargins(0, 8, 0, 12);
    col->setSpacing(0);
    auto* asa = new QFrame;
    asa->setFixedSize(32, 4);
    asa->setAutoFillBackground(true);
    QPalette palAsa = asa->palette();
    palAsa.setColor(QPalette::Window, c.outlineVariant);
    asa->setPalette(palAsa);
    col->addWidget(asa, 0, Qt::AlignHCenter);
    col->addSpacing(8);
    // Lo que no cabe en el tope de la hoja (una ventana baja) se desplaza dentro del panel en
    // lugar de salirse por abajo.
    auto* desplazable = new DesplazableHojaChip;
    desplazable->setObjectName(QStringLiteral("desplazableHojaChipCinta"));
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setWidgetResizable(true);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desplazable->viewport()->setAutoFillBackground(false);
    desplazable->setWidget(contenido);
    // QScrollArea::setWidget switches autoFillBackground on for its widget, so it has to be turned
    // off afterwards. Otherwise the content would paint over the panel's colour.
    contenido->setAutoFillBackground(false);
    col->addWidget(desplazable);
    raiz->addWidget(panel_);
}

void HojaChipCinta::resizeEvent(QResizeEvent* evento) {
    DialogoKit::resizeEvent(evento);
    // La hoja cubre la ventana: su alto es el de la ventana, y el panel sigue a la fracción.
    if (fraccionAltoMaximo_ <= 0) return;
    // With a fraction of 0.5, a height of 800 caps the panel at 400. When the cap is unchanged the
    // method returns before forcing another layout pass.
    const int tope = qRound(evento->size().height() * fraccionAltoMaximo_);
    if (panel_->maximumHeight() == tope) return;
    panel_->setMaximumHeight(tope);
    // El acomodo de este tamaño ya se hizo con el tope anterior, y al mostrarse la hoja ese tope
    // sale del tamaño provisional de antes de cubrir la ventana (unos 30 px): se acomoda otra vez
    // ya, no en una vuelta posterior, para que el primer cuadro y el primer toque vean la hoja
    // entera y no una franja que cierra la hoja al tocar lo que parece una opción.
    if (layout()) layout()->activate();
}

void HojaChipCinta::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor velo = AppTheme::actual().colores.scrim;
    velo.setAlpha(110);
    p.fillRect(rect(), velo);
}

void HojaChipCinta::mousePressEvent(QMouseEvent* evento) {
    // A press on the veil closes the sheet with an empty value, which callers read as no choice.
    // Presses inside the panel go on to the base class.
    if (!panel_->geometry().contains(evento->position().toPoint())) {
        cerrarCon({});
        return;
    }
    DialogoKit::mousePressEvent(evento);
}

QCoro::Task<EntradaHojaCinta::Accion> HojaChipCinta::mostrar(QList<EntradaHojaCinta> entradas,
                                                             QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return EntradaHojaCinta::Accion::ninguna;
    auto* hoja = new HojaChipCinta(ventana, entradas);
    const std::any r = co_await DialogoKit::abrirYEsperar(hoja);
    // The pointer form of any_cast gives null for an empty or different value instead of throwing,
    // so a dismissed sheet falls through to ninguna.
    if (const auto* e = std::any_cast<EntradaHojaCinta>(&r)) co_return e->accion;
    co_return EntradaHojaCinta::Accion::ninguna;
}

// Works like mostrar but returns the whole entry. A subgroup sheet needs this because several
// automatic charges can share one action and differ by idCargo.
QCoro::Task<std::optional<EntradaHojaCinta>> HojaChipCinta::elegir(QList<EntradaHojaCinta> entradas,
                                                                   QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    auto* hoja = new HojaChipCinta(ventana, entradas);
    const std::any r = co_await DialogoKit::abrirYEsperar(hoja);
    if (const auto* e = std::any_cast<EntradaHojaCinta>(&r)) co_return *e;
    co_return std::nullopt;
}

QList<EntradaHojaCinta> entradasCargoAutoHojaSubgrupoCinta(const std::optional<CintaCxcCliente>& cinta,
                                                           const CintaCxcGrupo& grupo) {
    QList<EntradaHojaCinta> l;
    const QList<FilaCargoAutoSubgrupo> filas = filasCargoAutoSubgrupo(cinta, grupo);
    // Returning before the divider is added avoids a separator with nothing beneath it.
    if (filas.isEmpty()) return l;
    l << EntradaHojaCinta{.tipo = EntradaHojaCinta::Tipo::divisor};
    for (const FilaCargoAutoSubgrupo& f : filas)
        l << EntradaHojaCinta{.accion = f.idCargo ? EntradaHojaCinta::Accion::cargoAuto
                                                  : EntradaHojaCinta::Accion::crearCargoAuto,
                              .icono = f.icono,
                              .titulo = f.titulo,
                              .subtitulo = f.subtitulo,
                              .derecha = f.idCargo ? QStringLiteral("›") : QString(),
                              .idCargo = f.idCargo};
    return l;
}

QCoro::Task<std::optional<QString>> pedirNombreSubgrupoCinta(QString titulo, QString valorInicial,
                                                             QWidget* contexto) {
    // The two builders below share this pointer: the content builder stores the field in it and
    // the save button reads it at click time. The shared_ptr keeps the holder alive after the
    // builders return, and the QPointer turns null if the field is destroyed.
    auto campo = std::make_shared<QPointer<QLineEdit>>();
    ConstructorContenidoModal contenido = [campo, valorInicial](PaginaModal& pagina) -> QWidget* {
        auto* w = new QWidget;
        auto* columna = new QVBoxLayout(w);
        auto* etiqueta = new QLabel(QStringLiteral("Subgrupo"), w);
        etiqueta->setProperty("estiloTexto", QStringLiteral("etiquetaGrande"));
        columna->addWidget(etiqueta);
        auto* e = new QLineEdit(valorInicial, w);
        e->setObjectName(QStringLiteral("nombreSubgrupoCinta"));
        e->setPlaceholderText(QStringLiteral("Recargas, Archivos, Puebla…"));
        columna->addWidget(e);
        *campo = e;
        QPointer<PaginaModal> p(&pagina);
        // Enter closes with the same trimmed text as the save button, so both paths give the same
        // result.
        QObject::connect(e, &QLineEdit::returnPressed, e, [p, e] {
            if (p) p->cerrarCon(std::any(e->text().trimmed()));
        });
        // Focus is requested on the next turn of the event loop, once the builder has returned the
        // widget. With the field as context, the call is dropped if the field is destroyed before
        // then.
        QTimer::singleShot(0, e, [e] { e->setFocus(); });
        return w;
    };
    ConstructorAccionesModal acciones = [campo](PaginaModal& pagina) -> QList<QWidget*> {
        auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
        cancelar->setObjectName(QStringLiteral("cancelarSubgrupoCinta"));
        // In a QDialog an autoDefault button can respond to Enter; with it off on both buttons,
        // Enter is left to the field's returnPressed.
        cancelar->setAutoDefault(false);
        auto* guardar = new QPushButton(QStringLiteral("Guardar"));
        guardar->setObjectName(QStringLiteral("guardarSubgrupoCinta"));
        guardar->setProperty("tipo", QStringLiteral("lleno"));
        guardar->setAutoDefault(false);
        QPointer<PaginaModal> p(&pagina);
        QObject::connect(cancelar, &QPushButton::clicked, cancelar, [p] {
            if (p) p->cerrarCon(std::any());
        });
        QObject::connect(guardar, &QPushButton::clicked, guardar, [p, campo] {
            if (p && *campo) p->cerrarCon(std::any((*campo)->text().trimmed()));
        });
        return {cancelar, guardar};
    };
    auto modal = AppModalPantallaCompleta::mostrarConAcciones<QString>(acciones, contenido, titulo, contexto);
    const std::optional<QString> r = co_await std::move(modal);
    // A name made of spaces ends as no value, just like a modal that returned nothing, so a caller
    // that gets a string knows it is not blank.
    if (!r || r->trimmed().isEmpty()) co_return std::nullopt;
    co_return r->trimmed();
}

// --- Las hojas de los chips ---

QCoro::Task<> CobranzaCintaController::menuSubgrupo(QWidget* contexto, QString chip) {
    const QString t = chip.trimmed();
    // The summary chip and the chips of system sales have no subgroup behind them, so they open no
    // sheet here; an unknown name stops at the next check.
    if (t == kChipResumenCinta || esChipVentaSistema(t)) co_return;
    const auto grupo = grupoManualPorNombre(t);
    if (!grupo) co_return;
    QList<EntradaHojaCinta> entradas = entradasHojaSubgrupoCinta(*grupo);
    entradas << entradasCargoAutoHojaSubgrupoCinta(cinta.value(), *grupo);
    // Los cargos como estaban al abrir la hoja: no cambia mientras está abierta.
    const QList<CintaCargoAuto> cargos = cinta.value() ? cinta.value()->cargosDeGrupo(grupo->idCuenta)
                                                       : QList<CintaCargoAuto>();
    // The widget may be destroyed while the sheet is open. The QPointer then yields null after the
    // wait, instead of a dangling pointer.
    QPointer<QWidget> ctx(contexto);
    auto hoja = HojaChipCinta::elegir(entradas, contexto);
    const std::optional<EntradaHojaCinta> elegida = co_await std::move(hoja);
    if (!elegida) co_return;
    const EntradaHojaCinta::Accion accion = elegida->accion;
    if (accion == EntradaHojaCinta::Accion::cargoAuto) {
        // The chosen id is looked up in the list copied before the sheet opened. That list lives
        // in the coroutine's frame, so the reference passed to menuCargoAuto stays valid while it
        // is awaited. An id that is not found runs nothing, since none of the branches below
        // handles cargoAuto.
        for (const CintaCargoAuto& c : cargos) {
            if (c.idCargo != elegida->idCargo) continue;
            auto menu = menuCargoAuto(ctx.data(), c);
            co_await std::move(menu);
            co_return;
        }
    } else if (accion == EntradaHojaCinta::Accion::crearCargoAuto) {
        auto crear = crearCargoAutoInteractivo(*grupo);
        co_await std::move(crear);
        co_return;
    }
    if (accion == EntradaHojaCinta::Accion::editarNombre) {
        auto editar = editarSubgrupoInteractivo(*grupo);
        co_await std::move(editar);
    } else if (accion == EntradaHojaCinta::Accion::eliminar) {
        auto eliminar = eliminarSubgrupoInteractivo(*grupo);
        co_await std::move(eliminar);
    } else if (accion == EntradaHojaCinta::Accion::facturar) {
        auto facturar = iniciarFacturarSubgrupo(*grupo);
        co_await std::move(facturar);
    } else if (accion == EntradaHojaCinta::Accion::fusionar) {
        iniciarFusionar(grupo->nombreGrupo);
    }
}

QCoro::Task<> CobranzaCintaController::menuVentaChip(QWidget* contexto, QString chip) {
    const auto venta = ventaDeChip(chip);
    if (!venta) co_return;
    // Eligibility for merging is worked out once, when the sheet opens, and decides whether that
    // entry can be clicked.
    auto hoja = HojaChipCinta::mostrar(entradasHojaVentaCinta(*venta, ventaElegibleParaFusion(*venta)), contexto);
    const EntradaHojaCinta::Accion accion = co_await std::move(hoja);
    if (accion == EntradaHojaCinta::Accion::fusionar) {
        iniciarFusionar(chip.trimmed());
        co_return;
    }
    // Besides merging, only editing has work to do; ninguna, which a dismissed sheet returns, ends
    // here.
    if (accion != EntradaHojaCinta::Accion::editarVenta) co_return;
    auto editar = editarVentaDesdeChip(*venta);
    co_await std::move(editar);
}

} // namespace nuvra
