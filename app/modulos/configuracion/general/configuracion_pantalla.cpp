#include "modulos/configuracion/general/configuracion_pantalla.h"

#include "core/auth/app_capacidades.h"
#include "core/settings/app_settings_service.h"
#include "core/settings/modo_tema.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_fila.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/vigia_tema.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/configuracion/general/configuracion_binding.h"
#include "modulos/configuracion/general/configuracion_controller.h"
#include "modulos/configuracion/piezas_configuracion.h"
#include "routes/app_pages.h"
#include "services/capacidades_service.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace nuvra {

namespace {

QLabel* textoConfig(const QString& t, RolTexto rol, const QString& nombre = {}) {
    return piezas_configuracion::texto(t, nombreRolTexto(rol).toLatin1().constData(), nombre);
}

QFrame* tarjetaConfig(QVBoxLayout* col, const QString& nombre) {
    auto* f = new QFrame;
    f->setObjectName(nombre);
    f->setProperty("tarjeta", true);
    auto* c = new QVBoxLayout(f);
    c->setContentsMargins(16, 10, 16, 10);
    c->setSpacing(6);
    col->addWidget(f);
    return f;
}

void divisorConfig(QLayout* l) {
    l->addWidget(piezas_configuracion::divisor());
}

QCheckBox* interruptorConfig(QLayout* l, const QString& nombre, const QString& titulo, const QString& subtitulo) {
    return piezas_configuracion::interruptor(l, titulo, subtitulo, nombre);
}

// Un renglón fijo, sin acción: título y explicación.
void renglonFijo(QLayout* l, const QString& titulo, const QString& subtitulo) {
    l->addWidget(textoConfig(titulo, RolTexto::tituloPequeno));
    l->addWidget(textoConfig(subtitulo, RolTexto::cuerpoPequeno));
}

QPixmap iconoConfig(const QString& nombre, const QColor& color) {
    return iconoMaterial(nombre, color, 20).pixmap(20, 20);
}

} // namespace

// Un renglón que se toca: título, explicación y, a la derecha, un icono o un indicador.
struct ConfiguracionPantalla::Linea {
    BotonFila* boton = nullptr;
    QLabel* subtitulo = nullptr;
    QLabel* icono = nullptr;
    IndicadorCircular* gira = nullptr;
    QString nombreIcono;

    void ponerIcono(const QString& nombre) {
        nombreIcono = nombre;
        icono->setPixmap(iconoConfig(nombre, AppTheme::actual().colores.onSurfaceVariant));
    }
    // Ocupado: sin icono, con el indicador, apagado.
    void ocupar(bool ocupado, std::optional<double> valor = std::nullopt) {
        icono->setVisible(!ocupado);
        gira->setVisible(ocupado);
        gira->setValor(valor);
    }
};

SeccionTituloConfiguracion::SeccionTituloConfiguracion(const QString& texto, QWidget* parent)
    : QLabel(texto, parent) {
    setProperty("estiloTexto", nombreRolTexto(RolTexto::tituloMediano));
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    QFont f = font();
    f.setBold(true);
    setFont(f);
}

void ConfiguracionBinding::dependencies() {
    Registro::instancia().perezoso<ConfiguracionController>([] { return std::make_unique<ConfiguracionController>(); },
                                                             true);
}

ConfiguracionPantalla::~ConfiguracionPantalla() = default;

ConfiguracionPantalla::Linea* ConfiguracionPantalla::linea_(QLayout* dentro, const QString& nombre,
                                                            const QString& titulo, const QString& subtitulo,
                                                            const QString& icono) {
    auto l = std::make_unique<Linea>();
    l->boton = new BotonFila;
    l->boton->setObjectName(nombre);
    l->boton->setProperty("tipo", QStringLiteral("texto"));
    l->boton->setCursor(Qt::PointingHandCursor);
    auto* fila = new QHBoxLayout(l->boton);
    fila->setContentsMargins(4, 6, 4, 6);
    fila->setSpacing(12);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* t = textoConfig(titulo, RolTexto::tituloPequeno);
    l->subtitulo = textoConfig(subtitulo, RolTexto::cuerpoPequeno, nombre + QStringLiteral("Sub"));
    textos->addWidget(t);
    textos->addWidget(l->subtitulo);
    fila->addLayout(textos, 1);
    l->icono = new QLabel;
    l->icono->setFixedSize(20, 20);
    l->gira = new IndicadorCircular(18, 2);
    l->gira->setObjectName(QStringLiteral("girando"));
    l->gira->hide();
    fila->addWidget(l->icono);
    fila->addWidget(l->gira);
    for (QWidget* w : {static_cast<QWidget*>(t), static_cast<QWidget*>(l->subtitulo), static_cast<QWidget*>(l->icono),
                       static_cast<QWidget*>(l->gira)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->ponerIcono(icono);
    dentro->addWidget(l->boton);
    Linea* crudo = l.get();
    lineas_.push_back(std::move(l));
    return crudo;
}

ConfiguracionPantalla::ConfiguracionPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(&buscar<ConfiguracionController>()) {
    setObjectName(QStringLiteral("configuracionPantalla"));
    auto& c = *c_;
    auto& a = c.ajustes;
    auto* barraApp = new AppTituloAppbar(QStringLiteral("Configuración"));

    auto* contenido = new QWidget;
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(10);
    // Las acciones del controlador se lanzan sin esperar; con o sin el valor de la señal.
    auto tarea = [this](auto f) {
        return [this, f] {
            if (c_) lanzar(f(*c_), QStringLiteral("Configuración"));
        };
    };
    auto tareaCon = [this](auto f) {
        return [this, f](auto valor) {
            if (c_) lanzar(f(*c_, valor), QStringLiteral("Configuración"));
        };
    };

    // 1. Tema.
    col->addWidget(new SeccionTituloConfiguracion(QStringLiteral("Tema")));
    auto* tTema = tarjetaConfig(col, QStringLiteral("tarjetaTema"));
    auto* filaTema = new QHBoxLayout;
    tema_ = new QButtonGroup(this);
    const QList<std::pair<QString, ModoTema>> modos{{QStringLiteral("Sistema"), ModoTema::system},
                                                    {QStringLiteral("Claro"), ModoTema::light},
                                                    {QStringLiteral("Oscuro"), ModoTema::dark}};
    for (const auto& [texto, modo] : modos) {
        auto* b = new QPushButton(texto);
        b->setObjectName(QStringLiteral("tema_") + textoModoTema(modo));
        b->setProperty("tipo", QStringLiteral("segmento"));
        b->setCheckable(true);
        b->setAutoDefault(false);
        tema_->addButton(b, int(modo));
        filaTema->addWidget(b);
    }
    filaTema->addStretch(1);
    qobject_cast<QVBoxLayout*>(tTema->layout())->addLayout(filaTema);
    connect(tema_, &QButtonGroup::idClicked, this,
            tareaCon([](ConfiguracionController& k, int id) { return k.cambiarTema(ModoTema(id)); }));

    // 2. Compartir.
    col->addWidget(new SeccionTituloConfiguracion(QStringLiteral("Opciones de compartir artículos")));
    auto* tCompartir = tarjetaConfig(col, QStringLiteral("tarjetaCompartir"));
    descripcion_ = interruptorConfig(tCompartir->layout(), QStringLiteral("incluirDescripcion"),
                                     QStringLiteral("Incluir descripción"),
                                     QStringLiteral("Agrega la descripción del producto al texto compartido"));
    disponibilidad_ = interruptorConfig(tCompartir->layout(), QStringLiteral("incluirDisponibilidad"),
                                        QStringLiteral("Incluir disponibilidad"),
                                        QStringLiteral(u"Agrega “Disponible: X pzas” al texto compartido"));
    imagen_ = interruptorConfig(tCompartir->layout(), QStringLiteral("adjuntarImagen"), QStringLiteral("Adjuntar imagen"),
                                QStringLiteral("Descarga y adjunta la imagen al compartir"));
    connect(descripcion_, &QCheckBox::toggled, this,
            tareaCon([](ConfiguracionController& k, bool v) { return k.cambiarMostrarDescripcion(v); }));
    connect(disponibilidad_, &QCheckBox::toggled, this,
            tareaCon([](ConfiguracionController& k, bool v) { return k.cambiarMostrarDisponibilidad(v); }));
    connect(imagen_, &QCheckBox::toggled, this,
            tareaCon([](ConfiguracionController& k, bool v) { return k.cambiarAdjuntarImagen(v); }));

    // 3. Campos visibles.
    col->addWidget(new SeccionTituloConfiguracion(QStringLiteral("Campos visibles en artículos")));
    auto* tCampos = tarjetaConfig(col, QStringLiteral("tarjetaCamposVisibles"));
    renglonFijo(tCampos->layout(), QStringLiteral("Ocultar al mostrar a un cliente"),
                QStringLiteral("Lista, detalle y formularios de artículo. Solo se oculta en pantalla: el dato se conserva "
                               "al guardar."));
    sku_ = interruptorConfig(tCampos->layout(), QStringLiteral("verSkuProveedor"), QStringLiteral("Código de proveedor"),
                             QStringLiteral("SKU / clave del proveedor"));
    notas_ = interruptorConfig(tCampos->layout(), QStringLiteral("verNotasInternas"), QStringLiteral("Notas internas"),
                               QStringLiteral("Observaciones solo para el sistema"));
    grupoUrlWeb_ = new QWidget;
    grupoUrlWeb_->setObjectName(QStringLiteral("grupoUrlWeb"));
    auto* cu = new QVBoxLayout(grupoUrlWeb_);
    cu->setContentsMargins(0, 0, 0, 0);
    cu->setSpacing(6);
    urlWeb_ = interruptorConfig(cu, QStringLiteral("verUrlWeb"), QStringLiteral("Link web"),
                                QStringLiteral(u"Botón «Web» que abre la página del producto"));
    tCampos->layout()->addWidget(grupoUrlWeb_);
    precioCompra_ = interruptorConfig(tCampos->layout(), QStringLiteral("verPrecioCompra"),
                                      QStringLiteral("Precio de compra"),
                                      QStringLiteral("Costo de compra y margen de ganancia"));
    connect(sku_, &QCheckBox::toggled, this,
            tareaCon([](ConfiguracionController& k, bool v) { return k.cambiarVerSkuProveedorArticulos(v); }));
    connect(notas_, &QCheckBox::toggled, this,
            tareaCon([](ConfiguracionController& k, bool v) { return k.cambiarVerNotasInternasArticulos(v); }));
    connect(urlWeb_, &QCheckBox::toggled, this,
            tareaCon([](ConfiguracionController& k, bool v) { return k.cambiarVerUrlWebArticulos(v); }));
    connect(precioCompra_, &QCheckBox::toggled, this,
            tareaCon([](ConfiguracionController& k, bool v) { return k.cambiarVerPrecioCompraArticulos(v); }));

    // 4. Búsqueda de productos.
    col->addWidget(new SeccionTituloConfiguracion(QStringLiteral("Búsqueda de productos")));
    auto* tLector = tarjetaConfig(col, QStringLiteral("tarjetaLector"));
    renglonFijo(tLector->layout(), QStringLiteral("Lector de código"),
                QStringLiteral("En Windows se usa el lector USB: escanea directo en el campo de código."));

    // 5. PDF.
    col->addWidget(new SeccionTituloConfiguracion(QStringLiteral("PDF de documentos")));
    auto* tPdf = tarjetaConfig(col, QStringLiteral("tarjetaPdf"));
    pdfImagenes_ = interruptorConfig(
        tPdf->layout(), QStringLiteral("pdfConImagenes"), QStringLiteral("Generar PDF con imágenes de producto"),
        QStringLiteral("Si está activo, cotización y PDF de venta intentan mostrar miniaturas por artículo"));
    connect(pdfImagenes_, &QCheckBox::toggled, this,
            tareaCon([](ConfiguracionController& k, bool v) { return k.cambiarPdfConImagenesProductos(v); }));

    // 6. Mapas.
    col->addWidget(new SeccionTituloConfiguracion(QStringLiteral("Mapas")));
    auto* tMapas = tarjetaConfig(col, QStringLiteral("tarjetaMapas"));
    auto* filaAlmacen = new QHBoxLayout;
    auto* textosAlmacen = new QVBoxLayout;
    textosAlmacen->setSpacing(2);
    textosAlmacen->addWidget(textoConfig(QStringLiteral("Almacenamiento de mapas"), RolTexto::tituloPequeno));
    infoMapas_ = textoConfig(QString(), RolTexto::cuerpoPequeno, QStringLiteral("infoMapas"));
    textosAlmacen->addWidget(infoMapas_);
    filaAlmacen->addLayout(textosAlmacen, 1);
    auto* refrescarMapas = new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Actualizar tamaño"),
                                     QStringLiteral("actualizarTamanoMapas"));
    filaAlmacen->addWidget(refrescarMapas);
    qobject_cast<QVBoxLayout*>(tMapas->layout())->addLayout(filaAlmacen);
    connect(refrescarMapas, &QToolButton::clicked, this,
            tarea([](ConfiguracionController& k) { return k.refrescarInfoMapas(); }));
    divisorConfig(tMapas->layout());
    zona_ = linea_(tMapas->layout(), QStringLiteral("descargarZona"), QStringLiteral("Descargar zona (mi ubicación)"),
                   QString(), QStringLiteral("chevron_right"));
    divisorConfig(tMapas->layout());
    zonaGuardada_ = linea_(tMapas->layout(), QStringLiteral("actualizarZona"), QStringLiteral("Actualizar zona guardada"),
                           QStringLiteral("Vuelve a bajar tiles de la última zona (por si cambió el mapa o faltaron piezas)."),
                           QStringLiteral("chevron_right"));
    divisorConfig(tMapas->layout());
    auto* vaciar = linea_(tMapas->layout(), QStringLiteral("vaciarMapas"), QStringLiteral("Vaciar caché de mapas"),
                          QStringLiteral("Borra tiles OpenStreetMap guardados en el dispositivo. Se volverán a descargar "
                                         "al abrir un mapa o al bajar una zona."),
                          QStringLiteral("delete_outline"));
    connect(zona_->boton, &QPushButton::clicked, this,
            tarea([](ConfiguracionController& k) { return k.descargarZonaMapa(false); }));
    connect(zonaGuardada_->boton, &QPushButton::clicked, this,
            tarea([](ConfiguracionController& k) { return k.descargarZonaMapa(true); }));
    connect(vaciar->boton, &QPushButton::clicked, this,
            tarea([](ConfiguracionController& k) { return k.vaciarCacheMapas(); }));

    // 7. Búsqueda de artículos.
    col->addWidget(new SeccionTituloConfiguracion(QStringLiteral("Búsqueda de artículos")));
    auto* tBusqueda = tarjetaConfig(col, QStringLiteral("tarjetaBusqueda"));
    renglonFijo(tBusqueda->layout(), QStringLiteral("Búsqueda inteligente automática"),
                QStringLiteral("Funciona sola: reconoce marcas, categorías (camara/domo), códigos SKU, modelos y typos "
                               "leves. No requiere configuración ni aprendizaje manual."));
    // La tarjeta de sinónimos de IA.
    auto* ranuraSinonimos = new QWidget;
    ranuraSinonimos->setObjectName(QStringLiteral("ranuraSinonimosIa"));
    auto* cs = new QVBoxLayout(ranuraSinonimos);
    cs->setContentsMargins(0, 0, 0, 0);
    auto* tSinonimos = tarjetaConfig(cs, QStringLiteral("tarjetaSinonimosIa"));
    sinonimos_ = linea_(tSinonimos->layout(), QStringLiteral("lineaSinonimosIa"), QStringLiteral("Sinónimos con IA"),
                        QString(), QStringLiteral("auto_awesome"));
    sinonimos_->icono->hide();
    auto* filaSinonimos = new QHBoxLayout;
    filaSinonimos->setSpacing(8);
    filaSinonimos->addStretch(1);
    verSinonimos_ = new QPushButton(QStringLiteral("Ver"));
    verSinonimos_->setObjectName(QStringLiteral("verSinonimosIa"));
    verSinonimos_->setProperty("tipo", QStringLiteral("texto"));
    verSinonimos_->setAutoDefault(false);
    candadoSinonimos_ = new QLabel;
    candadoSinonimos_->setObjectName(QStringLiteral("candadoSinonimosIa"));
    candadoSinonimos_->setFixedSize(20, 20);
    candadoSinonimos_->setToolTip(QStringLiteral("Solo un administrador puede generar sinónimos con IA."));
    generandoSinonimos_ = new IndicadorCircular(18, 2);
    generandoSinonimos_->setObjectName(QStringLiteral("generandoSinonimosIa"));
    generarSinonimos_ = new QPushButton(QStringLiteral("Generar"));
    generarSinonimos_->setObjectName(QStringLiteral("generarSinonimosIa"));
    generarSinonimos_->setProperty("tipo", QStringLiteral("contorno"));
    generarSinonimos_->setAutoDefault(false);
    filaSinonimos->addWidget(verSinonimos_);
    filaSinonimos->addWidget(candadoSinonimos_);
    filaSinonimos->addWidget(generandoSinonimos_);
    filaSinonimos->addWidget(generarSinonimos_);
    qobject_cast<QVBoxLayout*>(tSinonimos->layout())->addLayout(filaSinonimos);
    col->addWidget(ranuraSinonimos);
    const auto verSinonimos = tarea([](ConfiguracionController& k) { return k.verSinonimosBusquedaIa(); });
    connect(sinonimos_->boton, &QPushButton::clicked, this, verSinonimos);
    connect(verSinonimos_, &QPushButton::clicked, this, verSinonimos);
    connect(generarSinonimos_, &QPushButton::clicked, this,
            tarea([](ConfiguracionController& k) { return k.generarSinonimosBusquedaConIa(); }));
    auto* tLegado = tarjetaConfig(col, QStringLiteral("tarjetaLegado"));
    renglonFijo(tLegado->layout(), QStringLiteral("Histórico de aprendizaje (legacy)"),
                QStringLiteral("Ya no se usa. Se purga al abrir Artículos (los sinónimos de IA se conservan)."));

    // 8. Impresora.
    col->addWidget(new SeccionTituloConfiguracion(QStringLiteral("Impresora")));
    auto* tImpresora = tarjetaConfig(col, QStringLiteral("tarjetaImpresora"));
    auto* impresoras = linea_(tImpresora->layout(), QStringLiteral("abrirImpresoras"), QStringLiteral("Impresoras"),
                              QStringLiteral("Papel del ticket y prueba por el diálogo de impresión"),
                              QStringLiteral("chevron_right"));
    connect(impresoras->boton, &QPushButton::clicked, this, [this] {
        if (c_) c_->abrirModuloImpresorasBluetooth();
    });

    // 9. GPS de este teléfono, solo administradores.
    grupoGps_ = new QWidget;
    grupoGps_->setObjectName(QStringLiteral("grupoGps"));
    auto* cg = new QVBoxLayout(grupoGps_);
    cg->setContentsMargins(0, 0, 0, 0);
    cg->setSpacing(10);
    cg->addWidget(new SeccionTituloConfiguracion(QStringLiteral("GPS de este teléfono")));
    auto* tGps = tarjetaConfig(cg, QStringLiteral("tarjetaGps"));
    auto* filaGps = new QHBoxLayout;
    filaGps->setSpacing(12);
    iconoGps_ = new QLabel;
    iconoGps_->setObjectName(QStringLiteral("iconoGps"));
    iconoGps_->setFixedSize(20, 20);
    filaGps->addWidget(iconoGps_, 0, Qt::AlignTop);
    auto* textosGps = new QVBoxLayout;
    gpsObligatorio_ = new QCheckBox(QStringLiteral("GPS obligatorio (monitoreo)"));
    gpsObligatorio_->setObjectName(QStringLiteral("gpsObligatorio"));
    subGps_ = textoConfig(QString(), RolTexto::cuerpoPequeno, QStringLiteral("gpsObligatorioSub"));
    textosGps->addWidget(gpsObligatorio_);
    textosGps->addWidget(subGps_);
    filaGps->addLayout(textosGps, 1);
    qobject_cast<QVBoxLayout*>(tGps->layout())->addLayout(filaGps);
    col->addWidget(grupoGps_);
    connect(gpsObligatorio_, &QCheckBox::clicked, this, [this](bool v) {
        if (!c_) return;
        // Se queda donde está hasta que se guarde.
        refrescar();
        lanzar(c_->cambiarGpsObligatorio(v), QStringLiteral("Configuración"));
    });

    // 10. Más opciones.
    col->addWidget(new SeccionTituloConfiguracion(QStringLiteral("Más opciones")));
    auto* tMas = tarjetaConfig(col, QStringLiteral("tarjetaMasOpciones"));
    auto* sincronizacion = linea_(tMas->layout(), QStringLiteral("abrirSincronizacion"), QStringLiteral("Sincronización"),
                                  QStringLiteral("Subir pendientes y descargar catálogo al dispositivo"),
                                  QStringLiteral("chevron_right"));
    divisorConfig(tMas->layout());
    auto* consola = linea_(tMas->layout(), QStringLiteral("abrirConsola"), QStringLiteral("Ver consola"),
                           QStringLiteral("Fallos (WARN/ERROR) con persistencia local. HTTP OK solo en debug."),
                           QStringLiteral("chevron_right"));
    divisorConfig(tMas->layout());
    auto* consolaGps = linea_(tMas->layout(), QStringLiteral("abrirConsolaGps"), QStringLiteral("Consola GPS"),
                              QStringLiteral("Terminal local de capturas (enviadas, encoladas, filtradas)"),
                              QStringLiteral("chevron_right"));
    divisorConfig(tMas->layout());
    gpsServidor_ = linea_(tMas->layout(), QStringLiteral("descargarGpsServidor"),
                          QStringLiteral("Descargar GPS del día (servidor)"),
                          QStringLiteral("TXT con lat,lng crudos que el móvil ya subió a la BD"), QStringLiteral("download"));
    connect(sincronizacion->boton, &QPushButton::clicked, this, [this] {
        if (c_) c_->abrirSincronizacion();
    });
    connect(consola->boton, &QPushButton::clicked, this, [this] {
        if (c_) c_->abrirConsolaSistema();
    });
    connect(consolaGps->boton, &QPushButton::clicked, this, [this] {
        if (c_) c_->abrirGpsLog();
    });
    connect(gpsServidor_->boton, &QPushButton::clicked, this,
            tarea([](ConfiguracionController& k) { return k.descargarGpsRecorridoTxtServidor(); }));

    grupoIa_ = new QWidget;
    grupoIa_->setObjectName(QStringLiteral("grupoIa"));
    auto* ci = new QVBoxLayout(grupoIa_);
    ci->setContentsMargins(0, 0, 0, 0);
    divisorConfig(ci);
    auto* ia = linea_(ci, QStringLiteral("abrirIa"), QStringLiteral("Inteligencia artificial"),
                      QStringLiteral("Llaves y orden de los motores que leen tickets y facturas"),
                      QStringLiteral("chevron_right"));
    tMas->layout()->addWidget(grupoIa_);
    connect(ia->boton, &QPushButton::clicked, this, [this] {
        if (c_) c_->abrirRuta(QStringLiteral("/configuracion-ia"));
    });

    grupoAdmin_ = new QWidget;
    grupoAdmin_->setObjectName(QStringLiteral("grupoAdministrador"));
    auto* ca = new QVBoxLayout(grupoAdmin_);
    ca->setContentsMargins(0, 0, 0, 0);
    divisorConfig(ca);
    auto* terminal = linea_(ca, QStringLiteral("abrirTerminalMp"), QStringLiteral("Terminal Mercado Pago"),
                            QStringLiteral("Point Smart: token, terminales y conciliación de cobros"),
                            QStringLiteral("chevron_right"));
    divisorConfig(ca);
    datosSql_ = linea_(ca, QStringLiteral("descargarDatosSql"), QStringLiteral("Descargar datos SQL"),
                       QStringLiteral("Todos los registros (INSERT + TRUNCATE), sin estructura de tablas"),
                       QStringLiteral("download"));
    divisorConfig(ca);
    estructuraSql_ = linea_(ca, QStringLiteral("descargarEstructuraSql"), QStringLiteral("Descargar estructura SQL"),
                            QStringLiteral("Esquema completo (tablas, vistas, triggers) para migrar a otra BD"),
                            QStringLiteral("download"));
    divisorConfig(ca);
    cargarSql_ = linea_(ca, QStringLiteral("cargarSql"), QStringLiteral("Cargar datos SQL"),
                        QStringLiteral("Selecciona un .sql de estructura y/o datos para importar a la BD"),
                        QStringLiteral("upload"));
    // La prueba de avisos push.
    auto* ranuraPush = new QWidget;
    ranuraPush->setObjectName(QStringLiteral("ranuraPruebaPush"));
    auto* cp = new QVBoxLayout(ranuraPush);
    cp->setContentsMargins(0, 0, 0, 0);
    divisorConfig(cp);
    pruebaPush_ = linea_(cp, QStringLiteral("probarPushFcm"), QStringLiteral("Probar push FCM"),
                         QStringLiteral("Diagnóstico, envío de prueba y auditoría fcm_auditoria"),
                         QStringLiteral("chevron_right"));
    ca->addWidget(ranuraPush);
    connect(pruebaPush_->boton, &QPushButton::clicked, this,
            tarea([](ConfiguracionController& k) { return k.abrirDiagnosticoFcm(); }));
    tMas->layout()->addWidget(grupoAdmin_);
    connect(terminal->boton, &QPushButton::clicked, this, [this] {
        if (c_) c_->abrirRuta(QStringLiteral("/configuracion-mercadopago"));
    });
    connect(datosSql_->boton, &QPushButton::clicked, this,
            tarea([](ConfiguracionController& k) { return k.descargarRespaldoDatosSql(); }));
    connect(estructuraSql_->boton, &QPushButton::clicked, this,
            tarea([](ConfiguracionController& k) { return k.descargarRespaldoEstructuraSql(); }));
    connect(cargarSql_->boton, &QPushButton::clicked, this,
            tarea([](ConfiguracionController& k) { return k.cargarRespaldoSql(); }));

    // 11. Acerca de.
    col->addWidget(new SeccionTituloConfiguracion(QStringLiteral("Acerca de")));
    auto* tAcerca = tarjetaConfig(col, QStringLiteral("tarjetaAcercaDe"));
    tAcerca->layout()->addWidget(textoConfig(QStringLiteral("Nuvra"), RolTexto::tituloPequeno));
    version_ = textoConfig(QString(), RolTexto::cuerpoPequeno, QStringLiteral("versionApp"));
    tAcerca->layout()->addWidget(version_);
    col->addStretch(1);

    auto* desplazable = new QScrollArea;
    desplazable->setObjectName(QStringLiteral("desplazableConfiguracion"));
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setWidgetResizable(true);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desplazable->setWidget(contenido);
    auto* cuerpo = new AppResponsivePageBody(
        QStringLiteral("Configuración general"),
        QStringLiteral("Personaliza tema, opciones de compartido y parámetros de impresión de la aplicación."),
        desplazable, 920, true);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(barraApp);
    raiz->addWidget(cuerpo, 1);

    auto rehacer = [this](const auto&) { refrescar(); };
    alCambiar(this, a.modoTema, rehacer);
    for (auto* p : {&a.compartirMostrarDescripcion, &a.compartirMostrarDisponibilidad, &a.compartirAdjuntarImagen,
                    &a.verSkuProveedorArticulos, &a.verNotasInternasArticulos, &a.verUrlWebArticulos,
                    &a.verPrecioCompraArticulos, &a.pdfConImagenesProductos})
        alCambiar(this, *p, rehacer);
    for (auto* p : {&c.esAdministrador, &c.descargandoDatosSql, &c.descargandoEstructuraSql, &c.importandoSql,
                    &c.descargandoZonaMapa, &c.descargandoGpsServidor, &c.gpsDesactivadoAdmin,
                    &c.guardandoGpsObligatorio, &c.generandoSinonimosIa, &c.enviandoPruebaPush,
                    &c.cargandoAuditoriaFcm})
        alCambiar(this, *p, rehacer);
    for (auto* p : {&c.etiquetaVersion, &c.resumenAprendizaje, &c.infoTamanoMapas, &c.infoZonaMapa, &c.textoProgresoZonaMapa})
        alCambiar(this, *p, rehacer);
    alCambiar(this, c.progresoZonaMapa, rehacer);
    alCambiarTema(this, [this] {
        for (auto& l : lineas_)
            l->ponerIcono(l->nombreIcono);
        refrescar();
    });
    refrescar();
}

void ConfiguracionPantalla::refrescar() {
    if (!c_) return;
    auto& c = *c_;
    auto& a = c.ajustes;
    {
        const QSignalBlocker b(tema_);
        if (auto* boton = tema_->button(int(a.modoTema.value()))) boton->setChecked(true);
    }
    const auto marcar = [](QCheckBox* caja, bool valor) {
        const QSignalBlocker b(caja);
        caja->setChecked(valor);
    };
    marcar(descripcion_, a.compartirMostrarDescripcion.value());
    marcar(disponibilidad_, a.compartirMostrarDisponibilidad.value());
    marcar(imagen_, a.compartirAdjuntarImagen.value());
    marcar(sku_, a.verSkuProveedorArticulos.value());
    marcar(notas_, a.verNotasInternasArticulos.value());
    marcar(urlWeb_, a.verUrlWebArticulos.value());
    marcar(precioCompra_, a.verPrecioCompraArticulos.value());
    marcar(pdfImagenes_, a.pdfConImagenesProductos.value());

    const bool hayCapacidades = Registro::instancia().registrado<CapacidadesService>();
    const AppCapacidades caps = CapacidadesService::deSesion();
    grupoUrlWeb_->setVisible(hayCapacidades && caps.tiene(QStringLiteral("campo.articulos.url_web")));
    grupoIa_->setVisible(hayCapacidades && caps.puedeConfigurarIa());
    const bool admin = c.esAdministrador.value();
    grupoAdmin_->setVisible(admin);
    grupoGps_->setVisible(admin);

    // Sinónimos de IA: un vendedor puede verlos, no generarlos.
    sinonimos_->subtitulo->setText(
        QStringLiteral("La búsqueda automática se queda igual. Este botón pide a Gemini/Groq/OpenAI sinónimos del "
                       "catálogo para enriquecer resultados.\nGuardados: ") +
        c.resumenAprendizaje.value());
    const bool generando = c.generandoSinonimosIa.value();
    candadoSinonimos_->setVisible(!admin);
    generandoSinonimos_->setVisible(admin && generando);
    generarSinonimos_->setVisible(admin && !generando);
    const auto& colores = AppTheme::actual().colores;
    candadoSinonimos_->setPixmap(iconoConfig(QStringLiteral("lock"), colores.onSurfaceVariant));
    generarSinonimos_->setIcon(iconoMaterial(QStringLiteral("auto_awesome"), colores.primary, 18));
    pruebaPush_->ocupar(c.enviandoPruebaPush.value() || c.cargandoAuditoriaFcm.value());

    // Mapas.
    infoMapas_->setText(c.infoTamanoMapas.value() + u'\n' + c.infoZonaMapa.value());
    const bool bajando = c.descargandoZonaMapa.value();
    zona_->subtitulo->setText(bajando ? c.textoProgresoZonaMapa.value()
                                      : QStringLiteral(u"≈25 km, zoom 11–14. También se descarga al abrir la app. "
                                                       u"Preferible con Wi\u2011Fi."));
    const double progreso = std::clamp(c.progresoZonaMapa.value(), 0.0, 1.0);
    zona_->ocupar(bajando, progreso > 0 ? std::optional<double>(progreso) : std::nullopt);
    zona_->boton->setEnabled(!bajando);
    zonaGuardada_->boton->setEnabled(!bajando);

    // GPS.
    const bool gpsEncendido = !c.gpsDesactivadoAdmin.value();
    marcar(gpsObligatorio_, gpsEncendido);
    gpsObligatorio_->setEnabled(!c.guardandoGpsObligatorio.value());
    subGps_->setText(gpsEncendido
                         ? QStringLiteral(u"Pide “Permitir todo el tiempo” al abrir la app y envía tu ubicación al monitoreo.")
                         : QStringLiteral(u"Apagado: no se pide “Permitir todo el tiempo” ni se envía tu ubicación. Solo "
                                          u"para administrador."));
    iconoGps_->setProperty("icono", gpsEncendido ? QStringLiteral("location_on") : QStringLiteral("location_off"));
    iconoGps_->setPixmap(iconoConfig(iconoGps_->property("icono").toString(), AppTheme::actual().colores.primary));
    gpsServidor_->ocupar(c.descargandoGpsServidor.value());
    gpsServidor_->boton->setEnabled(!c.descargandoGpsServidor.value());

    // SQL: mientras corre una, las tres quedan apagadas.
    const bool sql = c.operacionSqlEnCurso();
    datosSql_->ocupar(c.descargandoDatosSql.value());
    estructuraSql_->ocupar(c.descargandoEstructuraSql.value());
    cargarSql_->ocupar(c.importandoSql.value());
    for (auto* l : {datosSql_, estructuraSql_, cargarSql_})
        l->boton->setEnabled(!sql);

    const QString etiqueta = c.etiquetaVersion.value().trimmed();
    version_->setText(etiqueta.isEmpty() ? QStringLiteral("Versión no disponible") : QStringLiteral("Versión ") + etiqueta);
}

} // namespace nuvra

NUVRA_RUTA(
    configuracion, QStringLiteral("/configuracion"), [] { return new ::nuvra::ConfiguracionPantalla; },
    [] { ::nuvra::ConfiguracionBinding().dependencies(); })
