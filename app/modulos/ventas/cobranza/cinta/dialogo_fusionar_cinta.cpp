/*
 * Holds the two questions asked when fusing: which subgroup receives everything, with a preview of
 * its total, and what to do when only ventas were chosen. In the first dialog idDestino_ and
 * aplicaIva_ are the state; handlers change them and refrescar_ copies them to the widgets. An
 * idDestino_ of -1 stands for a new subgroup. Each dialog has a coroutine that opens it and reads
 * its answer from a std::any, where a missing answer counts as cancelling.
 */
#include "modulos/ventas/cobranza/cinta/dialogo_fusionar_cinta.h"

#include "core/formato/formato_moneda.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/ventana_overlay.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvra {

namespace {

QLabel* textoFusionCinta(const QString& texto, const char* nombre) {
    auto* l = new QLabel(texto);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setWordWrap(true);
    return l;
}

} // namespace

// The card leaves 32 pixels of the window free and never passes 460: a window 360 wide gives 328,
// one 1000 wide gives 460. The inner max keeps the width from going negative in a tiny window.
DialogoFusionarCinta::DialogoFusionarCinta(QWidget* ventana, QList<OpcionDestinoFusion> opciones,
                                           std::optional<qint64> idPreseleccionado, int subgrupos, int ventas,
                                           double montoSubgrupos, double montoVentas)
    : DialogoTarjeta(ventana, std::min(460, std::max(0, (ventana ? ventana->width() : 460) - 32)))
    , opciones_(std::move(opciones))
    , montoSubgrupos_(montoSubgrupos)
    , montoVentas_(montoVentas) {
    setObjectName(QStringLiteral("dialogoFusionarCinta"));
    // The preselected id counts only if it is among the options; otherwise the first option is
    // taken. With ids 5 and 8, preselecting 8 gives 8 and preselecting 9 gives 5. With no options
    // the destination remains -1, a new subgroup.
    for (const auto& o : opciones_)
        if (idPreseleccionado && o.idCuenta == *idPreseleccionado) idDestino_ = o.idCuenta;
    if (idDestino_ == -1 && !opciones_.isEmpty()) idDestino_ = opciones_.first().idCuenta;
    if (const auto* o = opcionDestino_()) aplicaIva_ = o->aplicaIva;

    auto* titulo = textoFusionCinta(QStringLiteral("Fusionar en la cinta"), "titulo");
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    columna()->addWidget(titulo);
    // Kinds with a count of zero are left out: 2 and 1 read "2 subgrupo(s) y 1 venta(s)", 0 and 3
    // read just "3 venta(s)".
    QStringList partes;
    if (subgrupos > 0) partes.append(QString::number(subgrupos) + QStringLiteral(" subgrupo(s)"));
    if (ventas > 0) partes.append(QString::number(ventas) + QStringLiteral(" venta(s)"));
    columna()->addWidget(textoFusionCinta(
        QStringLiteral("Se juntan ") + partes.join(QStringLiteral(" y ")) + QStringLiteral(" en un subgrupo editable."),
        "descripcion"));
    if (ventas > 0) {
        auto* nota = textoFusionCinta(QStringLiteral("Las ventas quedan saldadas como \"Traspasada a cinta\"; su deuda "
                                                     "pasa al subgrupo destino."),
                                      "notaVentas");
        nota->setEnabled(false);
        columna()->addWidget(nota);
    }
    columna()->addWidget(textoFusionCinta(QStringLiteral("Subgrupo destino"), "etiquetaDestino"));
    destino_ = new QComboBox;
    destino_->setObjectName(QStringLiteral("destino"));
    for (const auto& o : opciones_)
        destino_->addItem(o.nombreGrupo, o.idCuenta);
    // The -1 is stored as qint64, the type elegirDestino takes, so findData locates this entry in
    // the same way as the real accounts.
    destino_->addItem(QStringLiteral("Nuevo subgrupo…"), qint64(-1));
    // Set before the signal is connected further down. Otherwise the change would call
    // elegirDestino, and with it refrescar_, while the name field, checkbox and amount labels are
    // not built yet.
    destino_->setCurrentIndex(destino_->findData(idDestino_));
    columna()->addWidget(destino_);
    nombre_ = new QLineEdit;
    nombre_->setObjectName(QStringLiteral("nombreSubgrupo"));
    nombre_->setPlaceholderText(QStringLiteral("Nombre del subgrupo"));
    nombre_->setMaxLength(80);
    columna()->addWidget(nombre_);
    iva_ = new QCheckBox(QStringLiteral("Agregar IVA 16%"));
    iva_->setObjectName(QStringLiteral("iva"));
    columna()->addWidget(iva_);
    avisoIva_ = textoFusionCinta(QStringLiteral("El destino tiene renglones facturados"), "avisoIva");
    columna()->addWidget(avisoIva_);
    auto* rejilla = new QGridLayout;
    subtotal_ = textoFusionCinta({}, "subtotal");
    etiquetaIva_ = textoFusionCinta(QStringLiteral("IVA 16%"), "etiquetaIva");
    ivaMonto_ = textoFusionCinta({}, "ivaMonto");
    total_ = textoFusionCinta({}, "total");
    QFont negrita = total_->font();
    negrita.setBold(true);
    auto* etiquetaTotal = textoFusionCinta(QStringLiteral("Total"), "etiquetaTotal");
    etiquetaTotal->setFont(negrita);
    total_->setFont(negrita);
    rejilla->addWidget(textoFusionCinta(QStringLiteral("Subtotal"), "etiquetaSubtotal"), 0, 0);
    rejilla->addWidget(subtotal_, 0, 1, Qt::AlignRight);
    rejilla->addWidget(etiquetaIva_, 1, 0);
    rejilla->addWidget(ivaMonto_, 1, 1, Qt::AlignRight);
    rejilla->addWidget(etiquetaTotal, 2, 0);
    rejilla->addWidget(total_, 2, 1, Qt::AlignRight);
    columna()->addLayout(rejilla);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setProperty("tipo", QStringLiteral("texto"));
    auto* fusionar = new QPushButton(QStringLiteral("Fusionar"));
    fusionar->setObjectName(QStringLiteral("fusionar"));
    fusionar->setProperty("tipo", QStringLiteral("lleno"));
    botones->addWidget(cancelar);
    botones->addWidget(fusionar);
    columna()->addLayout(botones);

    // Closing with an empty value is what mostrar later turns into nullopt.
    connect(cancelar, &QPushButton::clicked, this, [this] { cerrarCon({}); });
    connect(fusionar, &QPushButton::clicked, this, [this] { confirmar(); });
    // An index below zero means the combo has nothing selected, and it is treated as a new
    // subgroup.
    connect(destino_, &QComboBox::currentIndexChanged, this, [this](int i) {
        elegirDestino(i < 0 ? -1 : destino_->itemData(i).toLongLong());
    });
    connect(iva_, &QCheckBox::toggled, this, [this](bool v) {
        if (ivaBloqueado()) return;
        aplicaIva_ = v;
        refrescar_();
    });
    // Goes last because it touches every widget that depends on the destination or the IVA.
    refrescar_();
}

// Returns null for a new subgroup. The pointer refers to an element of opciones_, so it holds only
// while that list is left unchanged.
const OpcionDestinoFusion* DialogoFusionarCinta::opcionDestino_() const {
    for (const auto& o : opciones_)
        if (o.idCuenta == idDestino_) return &o;
    return nullptr;
}

// A destination with invoiced movements keeps its own IVA setting. A new subgroup has no option
// behind it and is therefore not locked.
bool DialogoFusionarCinta::ivaBloqueado() const {
    const auto* o = opcionDestino_();
    return o && o->tieneFacturados;
}

VistaPreviaFusionCinta DialogoFusionarCinta::vistaPrevia() const {
    return vistaPreviaFusionCinta(aplicaIva_, montoSubgrupos_, montoVentas_);
}

// Serves both the combo's signal and direct calls. If the combo shows another entry, moving it
// emits the signal and enters here once more with the same id; by then the index matches, so it
// stops. An id missing from the combo clears its selection, and the signal then leads to -1, the
// new subgroup.
void DialogoFusionarCinta::elegirDestino(qint64 id) {
    idDestino_ = id;
    // Changing destination replaces the tick the user had set with the destination's own value. A
    // new subgroup has no option to read, so it keeps the value in force.
    if (const auto* o = opcionDestino_()) aplicaIva_ = o->aplicaIva;
    if (destino_->currentIndex() != destino_->findData(id)) destino_->setCurrentIndex(destino_->findData(id));
    refrescar_();
    if (id == -1) nombre_->setFocus();
}

void DialogoFusionarCinta::refrescar_() {
    const bool nuevo = idDestino_ == -1;
    nombre_->setVisible(nuevo);
    const bool bloqueado = ivaBloqueado();
    {
        // Without the blocker, setChecked would emit toggled, and its handler would call
        // refrescar_ again from inside this one.
        const QSignalBlocker bloqueo(iva_);
        iva_->setChecked(aplicaIva_);
    }
    iva_->setEnabled(!bloqueado);
    avisoIva_->setVisible(bloqueado);
    const auto v = vistaPrevia();
    subtotal_->setText(formatoMoneda(v.subtotal));
    // The IVA row follows aplicaIva_ and not the lock, so a locked destination with IVA still
    // shows its amount.
    etiquetaIva_->setVisible(aplicaIva_);
    ivaMonto_->setVisible(aplicaIva_);
    ivaMonto_->setText(formatoMoneda(v.iva));
    total_->setText(formatoMoneda(v.total));
}

// An existing destination is returned by id with an empty name; a new one is returned by name with
// no id. A rejected name shows a banner and leaves the dialog open with its text, so the user can
// correct it.
void DialogoFusionarCinta::confirmar() {
    if (idDestino_ != -1) {
        cerrarCon(ResultadoDialogoFusion{idDestino_, QString(), aplicaIva_});
        return;
    }
    // Trimmed first, so a name of only spaces counts as empty and " Descuentos " is rejected just
    // like "Descuentos".
    const QString nombre = nombre_->text().trimmed();
    if (nombre.isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Fusionar"), QStringLiteral("Escribe el nombre del subgrupo destino"));
        return;
    }
    if (nombre == u"Descuentos") {
        AppSnackbar::banner(QStringLiteral("Fusionar"), QStringLiteral("\"Descuentos\" no puede ser destino"));
        return;
    }
    cerrarCon(ResultadoDialogoFusion{std::nullopt, nombre, aplicaIva_});
}

// Gives nullopt when there is no window to open over or when the dialog closes without a result,
// so the caller cannot tell the two apart.
QCoro::Task<std::optional<ResultadoDialogoFusion>>
DialogoFusionarCinta::mostrar(QList<OpcionDestinoFusion> opciones, std::optional<qint64> idPreseleccionado,
                              int subgrupos, int ventas, double montoSubgrupos, double montoVentas,
                              Guardar guardar) {
    QWidget* ventana = ventanaParaOverlay();
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoFusionarCinta(ventana, std::move(opciones), idPreseleccionado, subgrupos, ventas,
                                       montoSubgrupos, montoVentas);
    // The optional save step has to be attached before opening, since it runs as part of closing
    // the dialog.
    if (guardar) d->guardarAntesDeCerrar(guardadoQueLee<ResultadoDialogoFusion>(std::move(guardar)));
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // The pointer form of any_cast yields null for an empty value, where the reference form would
    // throw.
    if (const auto* v = std::any_cast<ResultadoDialogoFusion>(&r)) co_return *v;
    co_return std::nullopt;
}

// Builds the dialog without opening it. The window must not be null, as its width is read
// directly; preguntarFusionSoloVentasCinta checks that first.
DialogoTarjeta* dialogoFusionSoloVentasCinta(QWidget* ventana, bool permitirUnir) {
    using Accion = CobranzaCintaController::AccionSoloVentas;
    auto* d = new DialogoTarjeta(ventana, std::min(460, std::max(0, ventana->width() - 32)));
    d->setObjectName(QStringLiteral("dialogoFusionarVentas"));
    auto* titulo = textoFusionCinta(QStringLiteral("Fusionar ventas"), "titulo");
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    d->columna()->addWidget(titulo);
    d->columna()->addWidget(textoFusionCinta(QStringLiteral("Unir notas crea una sola venta a crédito (como en "
                                                            "Cobranza).\nPasar a cinta las convierte en un subgrupo "
                                                            "editable."),
                                             "mensaje"));
    // Los tres botones no caben en un renglón de teléfono: pasan al siguiente.
    auto* pie = new QWidget;
    auto* botones = new FilaAjustable(pie, 8, Qt::AlignRight);
    botones->setContentsMargins(0, 0, 0, 0);
    // Every button closes the dialog with its own Accion, and the value must keep exactly that
    // type for the any_cast in the waiting coroutine to recognise it. Buttons are added in the
    // order of the calls.
    auto boton = [d, botones](const QString& texto, const char* nombre, const QString& tipo, Accion accion) {
        auto* b = new QPushButton(texto);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setProperty("tipo", tipo);
        QObject::connect(b, &QPushButton::clicked, d, [d, accion] { d->cerrarCon(accion); });
        botones->addWidget(b);
    };
    boton(QStringLiteral("Cancelar"), "cancelar", QStringLiteral("texto"), Accion::cancelar);
    boton(QStringLiteral("Pasar a cinta editable"), "pasarACinta", QStringLiteral("texto"), Accion::pasarACinta);
    // When joining is not allowed the button is not created at all, which leaves cancelling or
    // passing to the cinta.
    if (permitirUnir) boton(QStringLiteral("Unir notas"), "unirNotas", QStringLiteral("lleno"), Accion::unirNotas);
    d->columna()->addWidget(pie);
    return d;
}

// The cancel button, closing without an answer and having no window all give cancelar, so the
// caller has a single case to handle for doing nothing.
QCoro::Task<CobranzaCintaController::AccionSoloVentas> preguntarFusionSoloVentasCinta(bool permitirUnir) {
    using Accion = CobranzaCintaController::AccionSoloVentas;
    QWidget* ventana = ventanaParaOverlay();
    if (!ventana) co_return Accion::cancelar;
    const std::any r = co_await DialogoKit::abrirYEsperar(dialogoFusionSoloVentasCinta(ventana, permitirUnir));
    if (const auto* v = std::any_cast<Accion>(&r)) co_return *v;
    co_return Accion::cancelar;
}

} // namespace nuvra
