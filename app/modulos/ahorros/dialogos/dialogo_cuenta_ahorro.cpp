/*
 * Builds and runs the form that creates a savings account or edits one, and turns what was typed
 * into the JSON map given to the caller. EstadoCuentaAhorro holds the working values: de() loads
 * them from the account, the constructor copies them into the widgets and mapa() writes them out.
 * The check box, date, frequency and day update that state as they change, while the text fields
 * reach it only in aceptar(). mostrar() ties it together: it opens the dialog, attaches the
 * optional save step and waits for the accepted value.
 */
#include "modulos/ahorros/dialogos/dialogo_cuenta_ahorro.h"

#include "core/formato/formato_decimal.h"
#include "core/formato/formato_moneda.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/boton_icono.h"
#include "core/ui/dialogo_calendario.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/reloj.h"
#include "models/ahorro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace nuvra {

namespace {

constexpr qint64 kSegundosMetaPorOmision = 7776000; // 90 días

// An absent amount gives an empty string, so its field starts blank instead of showing a zero. The
// sign is written apart because the formatter receives only the magnitude.
QString dosDecimales(std::optional<double> monto) {
    if (!monto) return {};
    return (*monto < 0 ? QStringLiteral("-") : QString()) + textoFijoRedondeado(std::abs(*monto), 2);
}

// Zero and negative amounts become JSON null. A blank field ends here too, since montoDesdeTexto
// reads it as 0.
Json montoOpcional(double monto) {
    return monto > 0 ? Json(centavosAhorro(monto)) : Json(nullptr);
}

// Position 0 is Monday, so weekday d (1 to 7) is read at d - 1. Changing the order would show
// another name for the same stored number.
const QStringList& diasSemanaAhorro() {
    static const QStringList d = {QStringLiteral("Lunes"),      QStringLiteral("Martes"),
                                  QStringLiteral(u"Miércoles"), QStringLiteral("Jueves"),
                                  QStringLiteral("Viernes"),    QStringLiteral(u"Sábado"),
                                  QStringLiteral("Domingo")};
    return d;
}

QLabel* encabezadoSeccion(const QString& texto) {
    return textoDialogoAhorro(texto, QStringLiteral("tituloMediano"));
}

} // namespace

// The limits live in diaRecordatorioEnRango, which EstadoCuentaAhorro::de also calls, so loading
// and editing clamp alike.
int diaEnRangoAhorro(const QString& frecuencia, int dia) {
    return int(diaRecordatorioEnRango(frecuencia, dia));
}

EstadoCuentaAhorro EstadoCuentaAhorro::de(const CuentaAhorro* c) {
    EstadoCuentaAhorro e;
    if (!c) return e;
    e.nombre = c->nombre;
    e.notas = c->notas;
    e.privada = c->privada;
    e.meta = dosDecimales(c->metaMonto);
    if (c->metaFecha) {
        // Only the first ten characters count, so "2025-03-01T00:00:00" is read as 2025-03-01.
        // Text that is not an ISO date leaves the goal without a date.
        const QDate d = QDate::fromString(c->metaFecha->left(10), Qt::ISODate);
        if (d.isValid()) e.metaFecha = d;
    }
    e.frecuencia = c->recordatorioFrecuencia;
    // A missing day counts as 1 and a missing frequency is passed as an empty string. Clamping on
    // load matters because rehacerDia() later uses dia - 1 as a combo index.
    e.dia = int(diaRecordatorioEnRango(c->recordatorioFrecuencia.value_or(QString()), c->recordatorioDia.value_or(1)));
    e.recordatorioMonto = dosDecimales(c->recordatorioMonto);
    return e;
}

// Reads the texts as they stand in the state, so aceptar() must copy the fields first; the amounts
// are parsed here and not kept as numbers.
Json EstadoCuentaAhorro::mapa() const {
    const double metaMonto = montoDesdeTexto(meta);
    Json m = Json::object();
    m["nombre"] = nombre.trimmed();
    m["notas"] = notas.trimmed();
    m["privada"] = privada;
    m["metaMonto"] = montoOpcional(metaMonto);
    // The date depends on a positive goal: a date of 2025-06-30 with an empty goal sends null for
    // both keys.
    m["metaFecha"] =
        metaMonto > 0 && metaFecha ? Json(metaFecha->toString(QStringLiteral("yyyy-MM-dd"))) : Json(nullptr);
    m["recordatorioFrecuencia"] = frecuencia ? Json(*frecuencia) : Json(nullptr);
    // Without a frequency the day and amount keys are left out of the map entirely, not sent as
    // null.
    if (frecuencia) {
        m["recordatorioDia"] = diaEnRangoAhorro(*frecuencia, dia);
        m["recordatorioMonto"] = montoOpcional(montoDesdeTexto(recordatorioMonto));
    }
    return m;
}

DialogoCuentaAhorro::DialogoCuentaAhorro(QWidget* ventana, int anchoVentana, const CuentaAhorro* cuenta)
    : DialogoAdaptableAhorro(ventana, anchoVentana,
                             cuenta ? QStringLiteral("Editar ahorro") : QStringLiteral("Nuevo ahorro"))
    , estado_(EstadoCuentaAhorro::de(cuenta)) {
    // The account is only read during construction and its pointer is not kept, so it needs to
    // live no longer than this call.
    setObjectName(QStringLiteral("dialogoCuentaAhorro"));
    auto* contenido = new QWidget;
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    AppTextfieldRedondeado::Opciones oNombre;
    oNombre.nombre = QStringLiteral("nombre");
    oNombre.etiqueta = QStringLiteral("Nombre");
    oNombre.pista = QStringLiteral("Ej. Aguinaldo, Camioneta, Emergencias");
    oNombre.mayusculas = AppTextfieldRedondeado::Mayusculas::oraciones;
    oNombre.alEnviar = [this](const QString&) { aceptar(); };
    nombre_ = new AppTextfieldRedondeado(oNombre);
    nombre_->setTexto(estado_.nombre);
    col->addWidget(nombre_);

    AppTextfieldRedondeado::Opciones oNotas;
    oNotas.nombre = QStringLiteral("notas");
    oNotas.etiqueta = QStringLiteral("Notas (opcional)");
    oNotas.lineasMinimas = 1;
    oNotas.lineasMaximas = 2;
    oNotas.teclado = Qt::ImhMultiLine;
    notas_ = new AppTextfieldRedondeado(oNotas);
    notas_->setTexto(estado_.notas);
    col->addWidget(notas_);

    auto* bloquePrivado = new QWidget;
    auto* colPrivado = new QVBoxLayout(bloquePrivado);
    colPrivado->setContentsMargins(0, 0, 0, 0);
    colPrivado->setSpacing(2);
    privada_ = new QCheckBox(QStringLiteral("Privado"));
    privada_->setObjectName(QStringLiteral("privada"));
    privada_->setChecked(estado_.privada);
    colPrivado->addWidget(privada_);
    colPrivado->addWidget(textoDialogoAhorro(QStringLiteral(u"Solo tú (y quien tenga permiso) lo ve"),
                                             QStringLiteral("cuerpoPequeno")));
    col->addWidget(bloquePrivado);
    connect(privada_, &QCheckBox::toggled, this, [this](bool v) { estado_.privada = v; });

    col->addWidget(encabezadoSeccion(QStringLiteral("Meta")));
    auto* filaMeta = new QHBoxLayout;
    filaMeta->setSpacing(8);
    // No callbacks are needed: the text is read and checked when the form is accepted.
    meta_ = campoMontoAhorro({.nombre = QStringLiteral("meta"),
                              .etiqueta = QStringLiteral("Juntar"),
                              .controlFinal = nullptr,
                              .alCambiar = {},
                              .alEnviar = {}});
    meta_->setTexto(estado_.meta);
    filaMeta->addWidget(meta_, 1);
    fecha_ = new BotonIcono(QStringLiteral("calendar_today"), {}, QStringLiteral("fechaMeta"));
    fecha_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    filaMeta->addWidget(fecha_, 0, Qt::AlignBottom);
    quitarFecha_ = new BotonIcono(QStringLiteral("close"), QStringLiteral("Quitar fecha"),
                                  QStringLiteral("quitarFecha"));
    filaMeta->addWidget(quitarFecha_, 0, Qt::AlignBottom);
    col->addLayout(filaMeta);
    // pedirFechaMeta() is a coroutine and a click handler cannot await it, so it is handed to
    // lanzar.
    connect(fecha_, &QToolButton::clicked, this,
            [this] { lanzar(pedirFechaMeta(), QStringLiteral("Ahorros")); });
    connect(quitarFecha_, &QToolButton::clicked, this, [this] { elegirFechaMeta(std::nullopt); });

    col->addWidget(encabezadoSeccion(QStringLiteral("Recordatorio")));
    col->addWidget(textoDialogoAhorro(QStringLiteral("Avisarme"), QStringLiteral("etiquetaMediana")));
    frecuencia_ = new QComboBox;
    frecuencia_->setObjectName(QStringLiteral("frecuencia"));
    // Each entry carries its code as item data; the empty one stands for no reminder and is turned
    // into nullopt by the handler below.
    frecuencia_->addItem(QStringLiteral("Nunca"), QString());
    frecuencia_->addItem(QStringLiteral("Cada semana"), QStringLiteral("SEMANAL"));
    frecuencia_->addItem(QStringLiteral("Cada quincena"), QStringLiteral("QUINCENAL"));
    frecuencia_->addItem(QStringLiteral("Cada mes"), QStringLiteral("MENSUAL"));
    // findData gives -1 for a code that is not in the list, and the floor of 0 then shows «Nunca».
    const int iFrecuencia = estado_.frecuencia ? frecuencia_->findData(*estado_.frecuencia) : 0;
    frecuencia_->setCurrentIndex(std::max(0, iFrecuencia));
    col->addWidget(frecuencia_);
    // activated fires for a choice by the user and not for setCurrentIndex, so elegirFrecuencia()
    // can move this combo without being called again.
    connect(frecuencia_, &QComboBox::activated, this, [this](int i) {
        const QString codigo = frecuencia_->itemData(i).toString();
        elegirFrecuencia(codigo.isEmpty() ? std::nullopt : std::optional<QString>(codigo));
    });

    bloqueDia_ = new QWidget;
    bloqueDia_->setObjectName(QStringLiteral("bloqueRecordatorio"));
    columnaDia_ = new QVBoxLayout(bloqueDia_);
    columnaDia_->setContentsMargins(0, 0, 0, 0);
    columnaDia_->setSpacing(8);
    // This field stays in the column for the life of the dialog; rehacerDia() inserts the day
    // label and combo above it, at positions 0 and 1.
    recMonto_ = campoMontoAhorro({.nombre = QStringLiteral("recordatorioMonto"),
                                  .etiqueta = QStringLiteral(u"Cuánto guardar (opcional)"),
                                  .controlFinal = nullptr,
                                  .alCambiar = {},
                                  .alEnviar = {}});
    recMonto_->setTexto(estado_.recordatorioMonto);
    columnaDia_->addWidget(recMonto_);
    col->addWidget(bloqueDia_);

    auto* cancelar = botonCancelarAhorro();
    auto* aceptarBtn = botonAceptarAhorro(cuenta ? QStringLiteral("Guardar") : QStringLiteral("Crear"));
    connect(cancelar, &QPushButton::clicked, this, [this] { cerrar(); });
    connect(aceptarBtn, &QPushButton::clicked, this, [this] { aceptar(); });
    armar(contenido, cancelar, aceptarBtn);

    // Both calls bring the widgets in line with the loaded state, and need the day block and the
    // date buttons to exist already.
    rehacerDia();
    pintarFecha();
    if (!cuenta) {
        // The zero timer puts the focus off until the event loop runs, after construction has
        // finished. The QPointer covers an editor destroyed in the meantime.
        QTimer::singleShot(0, nombre_->editor(), [e = QPointer<QWidget>(nombre_->editor())] {
            if (e) e->setFocus(Qt::OtherFocusReason);
        });
    } else {
        // Al editar, el nombre no toma el foco (se abre para revisar la meta o el recordatorio).
        setFocoEnPrimerCampo(false);
    }
}

// Stores the frequency, clamps the day to it, moves the combo and rebuilds the day selector, in
// that order. Going from MENSUAL with day 31 to SEMANAL leaves 7, and going back to MENSUAL keeps
// that 7. Choosing no reminder leaves the day untouched.
void DialogoCuentaAhorro::elegirFrecuencia(const std::optional<QString>& frecuencia) {
    estado_.frecuencia = frecuencia;
    if (frecuencia) estado_.dia = diaEnRangoAhorro(*frecuencia, estado_.dia);
    const int i = frecuencia ? frecuencia_->findData(*frecuencia) : 0;
    if (i >= 0 && frecuencia_->currentIndex() != i) frecuencia_->setCurrentIndex(i);
    rehacerDia();
}

void DialogoCuentaAhorro::rehacerDia() {
    // Un selector nuevo por frecuencia: así siempre muestra el día ya recortado.
    if (dia_) {
        // The label has no member of its own; its pointer travels in a property of the combo, so
        // it must be read and deleted before the combo is.
        delete dia_->property("etiqueta").value<QObject*>();
        delete dia_;
        dia_ = nullptr;
    }
    // Hides the amount field along with the day, but its text is kept and shows again if a
    // frequency is chosen later.
    bloqueDia_->setVisible(estado_.frecuencia.has_value());
    if (!estado_.frecuencia) return;
    const QString f = *estado_.frecuencia;
    const QString etiqueta = f == QStringLiteral("SEMANAL")     ? QStringLiteral(u"Día")
                             : f == QStringLiteral("QUINCENAL") ? QStringLiteral(u"Días")
                                                                : QStringLiteral(u"Día del mes");
    auto* titulo =
        textoDialogoAhorro(etiqueta, QStringLiteral("etiquetaMediana"), QStringLiteral("etiquetaDia"));
    dia_ = new QComboBox;
    dia_->setObjectName(QStringLiteral("dia-") + f);
    dia_->setProperty("etiqueta", QVariant::fromValue<QObject*>(titulo));
    // 99 lies above every range, so clamping it returns the highest day of the frequency: 7, 15 or
    // 31.
    const int maximo = diaEnRangoAhorro(f, 99);
    for (int d = 1; d <= maximo; ++d) {
        QString texto;
        if (f == QStringLiteral("SEMANAL")) {
            texto = diasSemanaAhorro().at(d - 1);
        } else if (f == QStringLiteral("QUINCENAL")) {
            // One number stands for two days of the month: 1 reads "1 y 16" and 15 reads "15 y
            // 30". Only the first is stored.
            texto = QStringLiteral("%1 y %2").arg(d).arg(d + 15);
        } else {
            texto = QString::number(d);
        }
        dia_->addItem(texto, d);
    }
    // The items run from 1 upwards without gaps, so day 7 is at index 6. This relies on the day
    // being already clamped to this same frequency.
    dia_->setCurrentIndex(estado_.dia - 1);
    columnaDia_->insertWidget(0, titulo);
    columnaDia_->insertWidget(1, dia_);
    connect(dia_, &QComboBox::activated, this, [this](int i) { estado_.dia = dia_->itemData(i).toInt(); });
}

// Passing nullopt removes the date. Setting the state and repainting go together so that the
// button text cannot lag behind.
void DialogoCuentaAhorro::elegirFechaMeta(std::optional<QDate> fecha) {
    estado_.metaFecha = fecha;
    pintarFecha();
}

void DialogoCuentaAhorro::pintarFecha() {
    fecha_->setText(estado_.metaFecha ? estado_.metaFecha->toString(QStringLiteral("yyyy-MM-dd"))
                                      : QStringLiteral("Sin fecha"));
    quitarFecha_->setVisible(estado_.metaFecha.has_value());
}

QCoro::Task<> DialogoCuentaAhorro::pedirFechaMeta() {
    const QDateTime ahora = nuvra::ahora();
    const QDate hoy = ahora.date();
    // Without a date yet, the calendar opens 90 days ahead: at noon on 2025-05-10 it proposes
    // 2025-08-08, within limits of 2024-01-01 and 2035-01-01.
    const QDate inicial = estado_.metaFecha.value_or(ahora.addSecs(kSegundosMetaPorOmision).date());
    const QDate minimo(hoy.year() - 1, 1, 1);
    const QDate maximo(hoy.year() + 10, 1, 1);
    auto tarea = pedirDiaCalendario(this, minimo, maximo, inicial, QStringLiteral("calendarioMeta"),
                                    QStringLiteral("Fecha para juntar la meta"));
    const auto dia = co_await std::move(tarea);
    // Leaving the calendar without a day keeps the earlier date; clearing it is the job of the
    // separate button.
    if (dia) elegirFechaMeta(*dia);
}

// Each early return leaves the dialog open with the error on its field. The raw texts are already
// in the state by then, even when they are refused.
void DialogoCuentaAhorro::aceptar() {
    estado_.nombre = nombre_->texto();
    estado_.notas = notas_->texto();
    estado_.meta = meta_->texto();
    estado_.recordatorioMonto = recMonto_->texto();
    // Trimmed before the test, so a name made only of spaces counts as empty.
    if (estado_.nombre.trimmed().isEmpty()) {
        nombre_->setError(QStringLiteral("Escribe el nombre del ahorro"));
        return;
    }
    nombre_->setError({});
    // Una meta o un monto que no es número no se guarda como «sin meta».
    bool numerosLegibles = true;
    // Both fields are checked before returning, so two bad numbers are marked at once. A blank
    // field passes because both amounts are optional. The check is needed because montoDesdeTexto
    // gives 0 for unreadable text, which mapa() would turn into null.
    for (AppTextfieldRedondeado* campo : {meta_, recMonto_}) {
        const bool legible = montoCapturadoVacioOLegible(campo->texto());
        campo->setError(legible ? QString() : QStringLiteral(u"Escribe un número válido"));
        numerosLegibles = numerosLegibles && legible;
    }
    if (!numerosLegibles) return;
    // The map travels inside DatosCuentaAhorro because that is the type mostrar() asks for when it
    // unpacks the result.
    cerrar(QVariant::fromValue(DatosCuentaAhorro{estado_.mapa()}));
}

QCoro::Task<std::optional<Json>> DialogoCuentaAhorro::mostrar(QWidget* contexto,
                                                              std::optional<CuentaAhorro> cuenta,
                                                              Guardar guardar) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    // Without a window nothing is opened and the caller gets the same empty result as after a
    // cancel.
    if (!ventana) co_return std::nullopt;
    // cuenta is a by-value parameter kept in the coroutine frame, so its address is valid while
    // the constructor reads it.
    auto* d = new DialogoCuentaAhorro(ventana, anchoParaDialogoAhorro(ventana), cuenta ? &*cuenta : nullptr);
    if (guardar) {
        // The save step receives the struct, while the caller's function expects the bare map, so
        // this lambda unwraps it. It must be attached before esperar() opens the dialog.
        d->guardarAntesDeCerrar(guardadoDeDialogoAhorro<DatosCuentaAhorro>(
            [guardar = std::move(guardar)](DatosCuentaAhorro datos) { return guardar(std::move(datos.mapa)); }));
    }
    auto espera = esperar<DatosCuentaAhorro>(d);
    const auto r = co_await std::move(espera);
    // Empty after a cancel, and also when the closing value cannot be read as DatosCuentaAhorro.
    if (!r) co_return std::nullopt;
    co_return r->mapa;
}

} // namespace nuvra
