/*
 * Builds three editable record forms, for computers, cameras and software, on a common base that
 * stacks widgets in a column and adds the save button. Each form keeps its own copy of the record
 * in ficha_: chip answers live there, while text stays in the widgets until armar() joins both
 * into a new record. Pressing save passes that result to the onGuardar callback, and the forms
 * themselves store nothing elsewhere. The shared guardando property, when given, drives the saving
 * state of the button. The button has to be created with ponerBoton before its click is connected.
 */
#include "modulos/crm/widgets/formularios_ficha.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_textfield_redondeado.h"
#include "marco/reactivo.h"
#include "modulos/crm/widgets/controles_ficha.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// Takes the colour from the theme in force at the time of the call, so an icon already made
// doesn't follow a later theme change.
QIcon iconoFicha(const QString& nombre) {
    return iconoMaterial(nombre, AppTheme::actual().colores.onSurfaceVariant, 18);
}

// El texto de un entero del campo (recortado); vacío o ilegible, `omision`.
qint64 enteroDeCampo(const QString& texto, qint64 omision) {
    // ok also turns false when the number doesn't fit in 64 bits, so a very long run of digits
    // ends in omision too. Base 10 is fixed, so "007" reads as 7 and not as octal.
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok, 10);
    return ok ? n : omision;
}

AppTextfieldRedondeado* campoEntero(const QString& etiqueta, qint64 valor, const QString& nombre) {
    AppTextfieldRedondeado::Opciones op;
    op.nombre = nombre;
    op.etiqueta = etiqueta;
    op.compacto = true;
    op.teclado = Qt::ImhDigitsOnly;
    // The asterisk lets the field be left empty while typing; enteroDeCampo later decides what an
    // empty field is worth.
    op.filtro = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")));
    auto* campo = new AppTextfieldRedondeado(op);
    // A zero is shown as "0", unlike the hours field of the software form, which shows it blank.
    campo->setTexto(QString::number(valor));
    return campo;
}

} // namespace

// ---------------------------------------------------------------- base

FormularioFichaBase::FormularioFichaBase(const QString& nombre, QProperty<bool>* guardando, QWidget* parent)
    : QWidget(parent)
    , guardando_(guardando) {
    setObjectName(nombre);
    columna_ = new QVBoxLayout(this);
    columna_->setContentsMargins(0, 0, 0, 0);
    columna_->setSpacing(12);
}

void FormularioFichaBase::agregar(QWidget* w) {
    columna_->addWidget(w);
}

// Equal stretch factors share the row half and half, whatever each field would ask for on its own.
void FormularioFichaBase::agregarPar(QWidget* izquierda, QWidget* derecha) {
    auto* fila = new QHBoxLayout;
    fila->setSpacing(12);
    fila->addWidget(izquierda, 1);
    fila->addWidget(derecha, 1);
    columna_->addLayout(fila);
}

BotonGuardarFicha* FormularioFichaBase::ponerBoton(const QString& texto, const QString& nombre) {
    // Assigned before observar, whose callback uses boton_, and before the derived constructors
    // connect its click.
    boton_ = new BotonGuardarFicha(texto, nombre, this);
    auto* fila = new QHBoxLayout;
    fila->addWidget(boton_);
    // The stretch takes the spare width, so the button keeps its own size at the left.
    fila->addStretch(1);
    columna_->addLayout(fila);
    // Without a property to watch, the button simply never enters the saving state from here.
    if (guardando_) observar(this, *guardando_, [this](bool g) { boton_->ponerGuardando(g); });
    return boton_;
}

// ---------------------------------------------------------------- cómputo

namespace {

struct ValoresChipsComputo {
    QString modalidad, tipoEquipo, accesorios, enciende, muestraImagen, cargaBateria, tecladoFunciona,
        humedadMojado, golpesRayones, pantallaDanada, imprime, alimentaPapel, tieneCartuchos;
};

// Compares without regard to case, so "Impresora" counts as well, but surrounding spaces are not
// trimmed.
bool esTipoImpresora(const QString& tipo) {
    const QString t = tipo.toUpper();
    return t == u"IMPRESORA" || t == u"MULTIFUNCIONAL";
}

} // namespace

FichaComputoFormulario::FichaComputoFormulario(CrmFichaComputo ficha,
                                               std::function<void(CrmFichaComputo)> onGuardar,
                                               QProperty<bool>* guardando, QWidget* parent)
    : FormularioFichaBase(QStringLiteral("fichaComputoFormulario"), guardando, parent)
    , ficha_(std::move(ficha))
    , onGuardar_(std::move(onGuardar)) {
    // Reads from the member and not from the parameter, which was already moved from in the
    // initialiser list. Being a reference, f sees later changes to ficha_ too, so it serves here
    // to fill in the starting values.
    const CrmFichaComputo& f = ficha_;
    chips<ChipOpcionesFicha>(
        ficha_.modalidad, {}, QStringLiteral("Modalidad"),
        QStringList{QStringLiteral("REPARACION"), QStringLiteral("PREVENTIVO"), QStringLiteral("CORRECTIVO"),
                    QStringLiteral("INSTALACION_SOFTWARE")},
        f.modalidad, std::function<void(const QString&)>{}, QStringLiteral("modalidad"), this);
    // This group has a callback because its answer decides whether the printer block shows.
    // alCambiarTipo_ reads ficha_.tipoEquipo, so the field must hold the new answer by the time it
    // is called.
    chips<ChipOpcionesFicha>(
        ficha_.tipoEquipo, [this] { alCambiarTipo_(); }, QStringLiteral("Tipo de equipo"),
        QStringList{QStringLiteral("LAPTOP"), QStringLiteral("ESCRITORIO"), QStringLiteral("AIO"),
                    QStringLiteral("IMPRESORA"), QStringLiteral("MULTIFUNCIONAL"), QStringLiteral("OTRO")},
        f.tipoEquipo, std::function<void(const QString&)>{}, QStringLiteral("tipoEquipo"), this);
    agregar(marca_ = campoFicha(QStringLiteral("Marca"), f.marca, QStringLiteral("marca")));
    agregar(modelo_ = campoFicha(QStringLiteral("Modelo"), f.modelo, QStringLiteral("modelo")));
    agregar(serie_ =
                campoFicha(QStringLiteral(u"Número de serie"), f.numeroSerie, QStringLiteral("numeroSerie")));
    agregar(so_ = campoFicha(QStringLiteral("Sistema operativo"), f.sistemaOperativo,
                             QStringLiteral("sistemaOperativo")));
    ram_ = campoFicha(QStringLiteral("RAM"), f.capacidadRam, QStringLiteral("capacidadRam"));
    almacenamiento_ =
        campoFicha(QStringLiteral("Almacenamiento"), f.almacenamiento, QStringLiteral("almacenamiento"));
    // The two short fields share one row; both pointers are kept because armar() reads them
    // separately.
    agregarPar(ram_, almacenamiento_);
    agregar(falla_ = campoLargoFicha(QStringLiteral("Falla reportada"), f.fallaReportada,
                                     QStringLiteral("fallaReportada"), 2));
    {
        // La clave del equipo del cliente: oculta, y solo a la vista cuando se pide.
        auto* ojo = new QToolButton;
        ojo->setObjectName(QStringLiteral("verContrasenaEquipo"));
        ojo->setCheckable(true);
        ojo->setToolTip(QStringLiteral("Mostrar"));
        ojo->setIcon(iconoFicha(QStringLiteral("visibility")));
        AppTextfieldRedondeado::Opciones op;
        op.nombre = QStringLiteral("contrasenaEquipo");
        op.etiqueta = QStringLiteral("Contraseña / PIN");
        op.compacto = true;
        op.oculto = true;
        op.autocorregir = false;
        op.controlFinal = ojo;
        contrasena_ = new AppTextfieldRedondeado(op);
        contrasena_->setTexto(f.contrasenaEquipo);
        auto* linea = contrasena_->lineaEdicion();
        // The line edit is the context object, so the connection disappears with it. The icon and
        // tooltip name what the next press will do: with the text visible they offer to hide it.
        connect(ojo, &QToolButton::toggled, linea, [linea, ojo](bool ver) {
            linea->setEchoMode(ver ? QLineEdit::Normal : QLineEdit::Password);
            ojo->setToolTip(ver ? QStringLiteral("Ocultar") : QStringLiteral("Mostrar"));
            ojo->setIcon(iconoFicha(ver ? QStringLiteral("visibility_off") : QStringLiteral("visibility")));
        });
        agregar(contrasena_);
    }
    chips<ChipMultiAccesorios>(ficha_.accesorios, {}, f.accesorios, std::function<void(const QString&)>{},
                               QStringLiteral("accesorios"), this);
    agregar(otros_ = campoFicha(QStringLiteral("Otros accesorios"), f.otrosAccesorios,
                                QStringLiteral("otrosAccesorios")));
    agregar(tituloBloqueFicha(QStringLiteral("Estado al recibir")));
    // The same field serves as the destination and as the starting value, so each call names it
    // just once and the two can't be mismatched.
    const auto tri = [this](QString& destino, const QString& etiqueta, const char* nombre) {
        chips<ChipTriEstado>(destino, {}, etiqueta, destino, std::function<void(const QString&)>{},
                             QString::fromLatin1(nombre), this);
    };
    tri(ficha_.enciende, QStringLiteral("Enciende"), "enciende");
    tri(ficha_.muestraImagen, QStringLiteral("Muestra imagen"), "muestraImagen");
    tri(ficha_.cargaBateria, QStringLiteral(u"Carga batería"), "cargaBateria");
    tri(ficha_.tecladoFunciona, QStringLiteral("Teclado / touchpad"), "tecladoFunciona");
    tri(ficha_.humedadMojado, QStringLiteral("Humedad / mojado"), "humedadMojado");
    tri(ficha_.golpesRayones, QStringLiteral("Golpes / rayones"), "golpesRayones");
    tri(ficha_.pantallaDanada, QStringLiteral(u"Pantalla dañada"), "pantallaDanada");
    // El bloque de impresora: sus respuestas se quedan y se guardan aunque no se vea.
    {
        // A container of its own lets the title and the three rows be hidden with a single call.
        bloqueImpresora_ = new QWidget(this);
        bloqueImpresora_->setObjectName(QStringLiteral("bloqueImpresora"));
        auto* b = new QVBoxLayout(bloqueImpresora_);
        b->setContentsMargins(0, 0, 0, 0);
        b->setSpacing(12);
        b->addWidget(tituloBloqueFicha(QStringLiteral("Impresora")));
        // Builds its rows by hand instead of using chips, so that they are children of
        // bloqueImpresora_ and sit in its layout, and not directly in the form's column.
        const auto triB = [this, b](QString& destino, const QString& etiqueta, const char* nombre) {
            // The callback outlives this call, so it keeps the address of the ficha_ field.
            // Capturing destino by value would write the answer to a private copy that armar()
            // never sees.
            QString* d = &destino;
            auto* fila =
                new ChipTriEstado(etiqueta, destino, {}, QString::fromLatin1(nombre), bloqueImpresora_);
            // Set after construction because the callback needs the pointer to the row itself.
            fila->ponerAlCambiar([d, fila](const QString& v) {
                *d = v;
                // Hands the answer back to the row, so what it shows agrees with what was just
                // written to ficha_.
                fila->ponerValor(v);
            });
            b->addWidget(fila);
        };
        triB(ficha_.imprime, QStringLiteral("Imprime"), "imprime");
        triB(ficha_.alimentaPapel, QStringLiteral("Alimenta papel"), "alimentaPapel");
        triB(ficha_.tieneCartuchos, QStringLiteral("Tiene cartuchos/toner"), "tieneCartuchos");
        agregar(bloqueImpresora_);
    }
    agregar(observaciones_ = campoLargoFicha(QStringLiteral(u"Observaciones de recepción"), f.observaciones,
                                             QStringLiteral("observacionesRecepcion"), 3));
    ponerBoton(QStringLiteral(u"Guardar recepción"), QStringLiteral("guardarFichaComputo"));
    connect(boton_, &QPushButton::clicked, this, [this] {
        // The callback may be empty, and calling an empty std::function throws. The record is
        // built at each click, so it carries the text as it stands at that moment.
        if (onGuardar_) onGuardar_(armar());
    });
    // Gives the printer block its first state from the loaded type; it needs bloqueImpresora_ to
    // exist already.
    alCambiarTipo_();
}

bool FichaComputoFormulario::bloqueImpresoraVisible() const {
    // Asks isHidden and not isVisible, because isVisible would also be false while the form or a
    // parent of it is not on screen.
    return !bloqueImpresora_->isHidden();
}

void FichaComputoFormulario::alCambiarTipo_() {
    // Only the view changes: the printer fields in ficha_ are not cleared, so going from IMPRESORA
    // to LAPTOP and back finds the same answers.
    bloqueImpresora_->setHidden(!esTipoImpresora(ficha_.tipoEquipo));
}

CrmFichaComputo FichaComputoFormulario::armar() const {
    // Starts from ficha_ to carry over the chip answers and the fields this form doesn't edit,
    // then writes the text fields over it. A text field added to the form must also be copied
    // here, or its edits would be lost. ficha_ itself is left untouched, so calling this
    // repeatedly is harmless.
    CrmFichaComputo f = ficha_;
    f.marca = marca_->texto();
    f.modelo = modelo_->texto();
    f.numeroSerie = serie_->texto();
    f.sistemaOperativo = so_->texto();
    f.capacidadRam = ram_->texto();
    f.almacenamiento = almacenamiento_->texto();
    f.fallaReportada = falla_->texto();
    f.contrasenaEquipo = contrasena_->texto();
    f.otrosAccesorios = otros_->texto();
    f.observaciones = observaciones_->texto();
    return f;
}

// ---------------------------------------------------------------- cámaras

FichaCamarasFormulario::FichaCamarasFormulario(CrmFichaCamaras ficha,
                                               std::function<void(CrmFichaCamaras)> onGuardar,
                                               QProperty<bool>* guardando, QString direccionSugerida,
                                               QWidget* parent)
    : FormularioFichaBase(QStringLiteral("fichaCamarasFormulario"), guardando, parent)
    , ficha_(std::move(ficha))
    , onGuardar_(std::move(onGuardar))
    , sugerida_(std::move(direccionSugerida)) {
    // Passes the member, since the parameter was already moved from; inside cargar_, f and ficha_
    // are therefore the same object.
    cargar_(ficha_);
}

void FichaCamarasFormulario::cargar_(const CrmFichaCamaras& f) {
    chips<ChipOpcionesFicha>(ficha_.modalidad, {}, QStringLiteral("Modalidad"),
                             QStringList{QStringLiteral("INSTALACION"), QStringLiteral("MANTENIMIENTO"),
                                         QStringLiteral("REPARACION"), QStringLiteral("SOPORTE")},
                             f.modalidad, std::function<void(const QString&)>{}, QStringLiteral("modalidad"),
                             this);
    {
        // The helper returns two pieces: the row, which goes into the column, and the field inside
        // it, kept so that armar() can read the address.
        const auto dir = campoDireccionVisita(QStringLiteral(u"Dirección del sitio"),
                                              textoInicialDireccionSitio(f.direccionSitio, sugerida_),
                                              sugerida_, QStringLiteral("direccionSitio"));
        direccion_ = dir.campo;
        agregar(dir.fila);
    }
    agregar(tipo_ = campoFicha(QStringLiteral("Tipo / alcance"), f.tipoInstalacion,
                               QStringLiteral("tipoInstalacion")));
    // Both counts accept digits alone and are read back with enteroDeCampo.
    estimadas_ = campoEntero(QStringLiteral(u"Cámaras estimadas"), f.camarasEstimadas,
                             QStringLiteral("camarasEstimadas"));
    revisadas_ = campoEntero(QStringLiteral(u"Cámaras revisadas"), f.camarasRevisadas,
                             QStringLiteral("camarasRevisadas"));
    agregarPar(estimadas_, revisadas_);
    agregar(dvr_ = campoFicha(QStringLiteral("DVR / NVR"), f.dvrNvr, QStringLiteral("dvrNvr")));
    agregar(marcaDvr_ = campoFicha(QStringLiteral("Marca/modelo DVR"), f.marcaModeloDvr,
                                   QStringLiteral("marcaModeloDvr")));
    agregar(cableado_ = campoFicha(QStringLiteral("Cableado"), f.cableado, QStringLiteral("cableado")));
    // As in the computer form, the field is passed as destination and as starting value at once.
    const auto tri = [this](QString& destino, const QString& etiqueta, const char* nombre) {
        chips<ChipTriEstado>(destino, {}, etiqueta, destino, std::function<void(const QString&)>{},
                             QString::fromLatin1(nombre), this);
    };
    tri(ficha_.alimentacionPoE, QStringLiteral(u"Alimentación PoE"), "alimentacionPoE");
    tri(ficha_.grabacionOk, QStringLiteral(u"Grabación OK"), "grabacionOk");
    tri(ficha_.visionNocturnaOk, QStringLiteral(u"Visión nocturna OK"), "visionNocturnaOk");
    tri(ficha_.accesoRemotoOk, QStringLiteral("Acceso remoto OK"), "accesoRemotoOk");
    agregar(fallas_ = campoLargoFicha(QStringLiteral("Fallas detectadas"), f.fallasDetectadas,
                                      QStringLiteral("fallasDetectadas"), 2));
    agregar(trabajo_ = campoLargoFicha(QStringLiteral("Trabajo realizado"), f.trabajoRealizado,
                                       QStringLiteral("trabajoRealizado"), 2));
    agregar(observaciones_ = campoLargoFicha(QStringLiteral("Observaciones"), f.observaciones,
                                             QStringLiteral("observaciones"), 2));
    ponerBoton(QStringLiteral("Guardar ficha CCTV"), QStringLiteral("guardarFichaCamaras"));
    connect(boton_, &QPushButton::clicked, this, [this] {
        // The click delivers a fresh copy of the record; with no callback it does nothing.
        if (onGuardar_) onGuardar_(armar());
    });
}

CrmFichaCamaras FichaCamarasFormulario::armar() const {
    // The copy brings along the modality and the four yes/no style answers, which have no line
    // below because the chips keep them in ficha_.
    CrmFichaCamaras f = ficha_;
    const QString dir = direccion_->texto();
    // An address of nothing but spaces counts as empty and falls back to the suggested one,
    // trimmed. With " Calle 5 " suggested, a blank field gives "Calle 5", while a typed " Av. 1 "
    // is kept with its spaces. If both are blank the result is empty.
    f.direccionSitio = dir.trimmed().isEmpty() ? sugerida_.trimmed() : dir;
    f.tipoInstalacion = tipo_->texto();
    // An emptied field is saved as 0, and so is a number too large for 64 bits.
    f.camarasEstimadas = enteroDeCampo(estimadas_->texto(), 0);
    f.camarasRevisadas = enteroDeCampo(revisadas_->texto(), 0);
    f.dvrNvr = dvr_->texto();
    f.marcaModeloDvr = marcaDvr_->texto();
    f.cableado = cableado_->texto();
    f.fallasDetectadas = fallas_->texto();
    f.trabajoRealizado = trabajo_->texto();
    f.observaciones = observaciones_->texto();
    return f;
}

// ---------------------------------------------------------------- software

QString FichaSoftwareFormulario::textoHoras(double horas) {
    // Zero is shown as a blank field, and leerHoras turns a blank back into 0, so the round trip
    // keeps the value.
    if (horas == 0) return {};
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 comes out as "0.3" and not
    // as a long tail of decimals.
    QString t = QString::number(horas, 'g', 15);
    // Whole numbers get a decimal part, so 2 becomes "2.0" while 1.5 stays "1.5". Text with an
    // exponent, such as "1e+20", is left alone, since adding ".0" after it would spoil the number.
    if (!t.contains(u'.') && !t.contains(u'e')) t += QStringLiteral(".0");
    return t;
}

double FichaSoftwareFormulario::leerHoras(const QString& texto) {
    // When the parser gives no number the result is 0, which can't be told apart from a real zero.
    // That is why the save button checks the text before calling armar().
    return parsearMontoCapturado(texto).value_or(0);
}

FichaSoftwareFormulario::FichaSoftwareFormulario(CrmFichaSoftware ficha,
                                                 std::function<void(CrmFichaSoftware)> onGuardar,
                                                 QProperty<bool>* guardando, QWidget* parent)
    : FormularioFichaBase(QStringLiteral("fichaSoftwareFormulario"), guardando, parent)
    , ficha_(std::move(ficha))
    , onGuardar_(std::move(onGuardar)) {
    // Here f is a copy, so the starting values stay as loaded even if ficha_ changes while the
    // form is being built.
    const CrmFichaSoftware f = ficha_;
    chips<ChipOpcionesFicha>(
        ficha_.modalidad, {}, QStringLiteral("Modalidad"),
        QStringList{QStringLiteral("CREACION"), QStringLiteral("SOPORTE"), QStringLiteral("CAPACITACION")},
        f.modalidad, std::function<void(const QString&)>{}, QStringLiteral("modalidad"), this);
    agregar(sistema_ = campoFicha(QStringLiteral(u"Sistema / módulo"), f.sistemaModulo,
                                  QStringLiteral("sistemaModulo")));
    agregar(solicitud_ = campoLargoFicha(QStringLiteral("Solicitud del cliente"), f.solicitudCliente,
                                         QStringLiteral("solicitudCliente"), 2));
    chips<ChipOpcionesFicha>(
        ficha_.ambiente, {}, QStringLiteral("Ambiente"),
        QStringList{QStringLiteral("PRODUCCION"), QStringLiteral("PRUEBAS"), QStringLiteral("CAPACITACION")},
        f.ambiente, std::function<void(const QString&)>{}, QStringLiteral("ambiente"), this);
    agregar(usuarios_ = campoFicha(QStringLiteral("Usuarios afectados"), f.usuariosAfectados,
                                   QStringLiteral("usuariosAfectados")));
    {
        AppTextfieldRedondeado::Opciones op;
        op.nombre = QStringLiteral("tiempoEstimadoHoras");
        op.etiqueta = QStringLiteral("Tiempo estimado (horas)");
        op.compacto = true;
        // Only suggests a numeric keyboard and blocks nothing, so the text can still be something
        // other than a number; the check is made on saving.
        op.teclado = Qt::ImhFormattedNumbersOnly;
        horas_ = new AppTextfieldRedondeado(op);
        horas_->setTexto(textoHoras(f.tiempoEstimadoHoras));
        agregar(horas_);
    }
    chips<ChipTriEstado>(ficha_.accesosEntregados, {}, QStringLiteral("Accesos entregados"),
                         f.accesosEntregados, std::function<void(const QString&)>{},
                         QStringLiteral("accesosEntregados"), this);
    chips<ChipTriEstado>(ficha_.capacitacionRealizada, {}, QStringLiteral(u"Capacitación realizada"),
                         f.capacitacionRealizada, std::function<void(const QString&)>{},
                         QStringLiteral("capacitacionRealizada"), this);
    agregar(asistentes_ =
                campoFicha(QStringLiteral("Asistentes"), f.asistentes, QStringLiteral("asistentes")));
    chips<ChipOpcionesFicha>(ficha_.resultado, {}, QStringLiteral("Resultado"),
                             QStringList{QStringLiteral("RESUELTO"), QStringLiteral("EN_PROCESO"),
                                         QStringLiteral("PENDIENTE_CLIENTE")},
                             f.resultado, std::function<void(const QString&)>{}, QStringLiteral("resultado"),
                             this);
    agregar(observaciones_ = campoLargoFicha(QStringLiteral("Observaciones"), f.observaciones,
                                             QStringLiteral("observaciones"), 2));
    ponerBoton(QStringLiteral("Guardar ficha software"), QStringLiteral("guardarFichaSoftware"));
    connect(boton_, &QPushButton::clicked, this, [this] {
        // Unas horas que no son número no se guardan como 0.
        const bool horasLegibles = montoCapturadoVacioOLegible(horas_->texto());
        // Passing an empty string removes the message of an earlier failed attempt once the text
        // is readable.
        horas_->setError(horasLegibles ? QString() : QStringLiteral(u"Escribe un número válido"));
        // With unreadable hours the callback is not called and the fields stay as they are, ready
        // to be corrected.
        if (horasLegibles && onGuardar_) onGuardar_(armar());
    });
}

CrmFichaSoftware FichaSoftwareFormulario::armar() const {
    // Modality, environment, result and the yes/no style answers come with the copy; the lines
    // below add what was typed.
    CrmFichaSoftware f = ficha_;
    f.sistemaModulo = sistema_->texto();
    f.solicitudCliente = solicitud_->texto();
    f.usuariosAfectados = usuarios_->texto();
    // No check is made here: code that calls armar() directly, without going through the button,
    // gets 0 for hours that can't be read.
    f.tiempoEstimadoHoras = leerHoras(horas_->texto());
    f.asistentes = asistentes_->texto();
    f.observaciones = observaciones_->texto();
    return f;
}

} // namespace nuvra
