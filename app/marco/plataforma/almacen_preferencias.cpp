#include "marco/plataforma/almacen_preferencias.h"

#include "marco/hilo_adelantado.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/plataforma/escritura_entera.h"
#include "marco/plataforma/preferencias_pendientes.h"
#include "marco/reloj.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QStorageInfo>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace nuvra {

namespace {

std::shared_ptr<AlmacenPreferencias>& almacenProceso() {
    static std::shared_ptr<AlmacenPreferencias> a;
    return a;
}

QString rutaArchivoPreferencias() {
    return CarpetasApp::datos() + QStringLiteral("/preferencias.ini");
}

// El almacén que deja listo la lectura anticipada y su hilo (declarado después: se le espera
// antes de que el almacén se destruya si el proceso termina sin haberlo pedido).
struct LecturaAnticipada {
    std::shared_ptr<AlmacenPreferencias> leido;
    HiloAdelantado hilo;
    void esperar() { hilo.esperar(); }
};

LecturaAnticipada& lecturaAnticipada() {
    static LecturaAnticipada l;
    return l;
}

} // namespace

AlmacenPreferencias& AlmacenPreferencias::actual() {
    auto& a = almacenProceso();
    if (!a) {
        auto& l = lecturaAnticipada();
        l.esperar();
        a = l.leido ? std::move(l.leido)
                    : std::make_shared<AlmacenPreferenciasArchivo>(rutaArchivoPreferencias());
        l.leido.reset();
    }
    return *a;
}

void AlmacenPreferencias::leerArchivoPorAdelantado() {
    auto& l = lecturaAnticipada();
    if (l.hilo.enMarcha() || l.leido || almacenProceso()) return;
    // Qt toma por hilo principal el primero que lo usa: este, antes que el lector, o la
    // aplicación se quejaría de haberse creado fuera del hilo principal.
    (void)QThread::currentThread();
    // El almacén no tiene objetos de Qt atados a un hilo: se arma aquí y se usa en la ventana.
    l.hilo.iniciar([&l, ruta = rutaArchivoPreferencias()] {
        l.leido = std::make_shared<AlmacenPreferenciasArchivo>(ruta);
    });
}

void AlmacenPreferencias::reemplazar(std::shared_ptr<AlmacenPreferencias> almacen) {
    // Una lectura anticipada ya no vale: el almacén nuevo manda.
    auto& l = lecturaAnticipada();
    l.esperar();
    l.leido.reset();
    almacenProceso() = std::move(almacen);
}

std::optional<QString> AlmacenPreferencias::texto(const QString& clave) const {
    const auto v = leer(clave);
    if (!v) return std::nullopt;
    if (v->typeId() == QMetaType::QStringList) {
        // Un INI guarda "a,b" como lista; como texto se lee tal cual se escribió.
        return v->toStringList().join(QLatin1Char(','));
    }
    if (!v->canConvert<QString>()) return std::nullopt;
    return v->toString();
}

std::optional<qint64> AlmacenPreferencias::entero(const QString& clave) const {
    const auto v = leer(clave);
    if (!v) return std::nullopt;
    bool ok = false;
    const qint64 n = v->toLongLong(&ok);
    if (ok) return n;
    const double d = v->toDouble(&ok);
    if (ok && std::isfinite(d) && d == std::trunc(d)) return static_cast<qint64>(d);
    return std::nullopt;
}

std::optional<double> AlmacenPreferencias::doble(const QString& clave) const {
    const auto v = leer(clave);
    if (!v) return std::nullopt;
    bool ok = false;
    const double d = v->toDouble(&ok);
    if (ok) return d;
    return std::nullopt;
}

std::optional<bool> AlmacenPreferencias::booleano(const QString& clave) const {
    const auto v = leer(clave);
    if (!v) return std::nullopt;
    if (v->typeId() == QMetaType::Bool) return v->toBool();
    const QString s = v->toString().trimmed().toLower();
    if (s == u"true") return true;
    if (s == u"false") return false;
    return std::nullopt;
}

std::optional<QStringList> AlmacenPreferencias::listaTextos(const QString& clave) const {
    const auto v = leer(clave);
    if (!v) return std::nullopt;
    if (v->typeId() == QMetaType::QStringList) return v->toStringList();
    if (v->typeId() == QMetaType::QString) return QStringList{v->toString()};
    return std::nullopt;
}

// --- Archivo INI ---------------------------------------------------------------------

namespace {

// Cuántas claves trae un texto INI escrito por QSettings: cada clave es una línea "clave=valor"
// (los saltos de línea de un valor van escapados) y las demás son encabezados "[grupo]" o
// blancas. nullopt si el texto no termina en un fin de línea, es decir, quedó cortado.
std::optional<qsizetype> clavesEnTextoIni(const QByteArray& texto) {
    if (texto.isEmpty()) return 0;
    if (!texto.endsWith('\n')) return std::nullopt;
    qsizetype claves = 0;
    for (const QByteArray& fila : texto.split('\n')) {
        const QByteArray linea = fila.trimmed();
        if (!linea.isEmpty() && !linea.startsWith('[')) ++claves;
    }
    return claves;
}

// El texto INI de unos valores, tal como lo escribe QSettings: se arma en un archivo aparte
// (de nombre único, en la misma carpeta) y se lee de vuelta. nullopt si no se pudo. Con el
// disco lleno QSettings puede dejar ese archivo corto o vacío sin avisar: el texto solo vale
// si trae una línea entera por cada clave.
std::optional<QByteArray> textoIni(const QString& ruta, const QMap<QString, QVariant>& valores) {
    static std::atomic<quint64> siguiente{0};
    // QSettings escribe a través de un enlace: un nombre ocupado (por un enlace puesto ahí o
    // un resto) se salta.
    QString nombre;
    do {
        nombre = ruta + QStringLiteral(".armando-%1-%2")
                            .arg(QCoreApplication::applicationPid())
                            .arg(siguiente.fetch_add(1));
    } while (QFileInfo(nombre).exists() || QFileInfo(nombre).isSymLink());
    bool ok = false;
    qsizetype claves = 0;
    {
        QSettings ajustes(nombre, QSettings::IniFormat);
        ajustes.clear();
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            ajustes.setValue(it.key(), it.value());
        claves = ajustes.allKeys().size();
        ajustes.sync();
        ok = ajustes.status() == QSettings::NoError;
    }
    std::optional<QByteArray> texto;
    QFile archivo(nombre);
    if (ok && archivo.open(QIODevice::ReadOnly)) texto = archivo.readAll();
    archivo.close();
    QFile::remove(nombre);
    if (valores.isEmpty() && ok) return QByteArray();
    if (texto && clavesEnTextoIni(*texto) != claves) return std::nullopt;
    return texto;
}

std::optional<FalloEscrituraArchivo> escribirIni(const QString& ruta, const QMap<QString, QVariant>& valores) {
    const std::optional<QByteArray> texto = textoIni(ruta, valores);
    if (!texto) {
        // No hay causa del sistema: QSettings no la da. Lo que más a menudo deja el texto
        // corto es el disco lleno, y eso solo se afirma si de verdad no queda espacio.
        const QStorageInfo disco(QFileInfo(ruta).absolutePath());
        const bool lleno = disco.isValid() && disco.bytesAvailable() < 65536;
        return FalloEscrituraArchivo{QStringLiteral("no se pudo armar el archivo de ajustes"), lleno};
    }
    return reemplazarArchivoEntero(ruta, *texto);
}

std::mutex candadoAviso;
AvisoPreferenciasSinGuardar& avisoSinGuardar() {
    static AvisoPreferenciasSinGuardar a;
    return a;
}
// Lo que pasó al leer el archivo antes de que hubiera quién lo contara (se lee al arrancar,
// antes que el servicio de ajustes); se cuenta cuando lo hay.
QStringList& avisosPendientes() {
    static QStringList a;
    return a;
}

void contarEnInterfaz(const QString& texto) {
    auto* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(
        app,
        [texto] {
            AvisoPreferenciasSinGuardar aviso;
            {
                std::lock_guard l(candadoAviso);
                aviso = avisoSinGuardar();
            }
            if (aviso) aviso(texto);
        },
        Qt::QueuedConnection);
}

void contarAlPoderse(const QString& texto) {
    {
        std::lock_guard l(candadoAviso);
        if (!avisoSinGuardar() || !QCoreApplication::instance()) {
            avisosPendientes().append(texto);
            return;
        }
    }
    contarEnInterfaz(texto);
}

// Unos ajustes pesan unos pocos KB: un archivo mucho mayor no es de ajustes (o creció sin
// control) y leerlo entero, y reescribirlo en cada guardado, se llevaba cientos de MB.
constexpr qint64 kMaximoArchivoAjustes = 1024 * 1024;

// Por qué el archivo de `ruta` no se lee como ajustes; nullopt si se puede leer (o no existe).
std::optional<QString> motivoParaNoLeer(const QString& ruta) {
    const QFileInfo info(ruta);
    if (!info.exists() && !info.isSymLink()) return std::nullopt;
    if (info.isSymLink()) return QStringLiteral(u"es un enlace simbólico");
    if (!info.isFile()) return QStringLiteral(u"no es un archivo normal");
    if (info.size() > kMaximoArchivoAjustes)
        return QStringLiteral(u"pesa %1 MB, mucho más que unos ajustes").arg(info.size() / (1024 * 1024));
    return std::nullopt;
}

// preferencias.ini → preferencias-apartado-20261215-100000.ini, sin pisar uno anterior. Solo
// cambia el nombre: el contenido (o aquello a lo que apunte un enlace) queda intacto.
QString apartarArchivoAjustes(const QString& ruta, const QString& motivo) {
    const QFileInfo info(ruta);
    const QString base = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
                         QStringLiteral("-apartado-") + ahora().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString destino = base + QStringLiteral(".ini");
    for (int n = 2; QFileInfo(destino).exists() || QFileInfo(destino).isSymLink(); ++n)
        destino = base + QStringLiteral("-%1.ini").arg(n);
    if (!QFile::rename(ruta, destino)) {
        return QStringLiteral(u"Los ajustes guardados no se leyeron: el archivo %1 %2 y no se pudo apartar. "
                              u"Se empezó con los ajustes de fábrica.")
            .arg(ruta, motivo);
    }
    return QStringLiteral(u"Los ajustes guardados no se leyeron: el archivo %1 %2. Quedó aparte en %3 y se "
                          u"empezó con los ajustes de fábrica.")
        .arg(info.fileName(), motivo, destino);
}

// Desde el hilo que guarda: el aviso corre en el de la interfaz.
void avisarSinGuardar(const FalloEscrituraArchivo& fallo) {
    contarEnInterfaz(textoPreferenciasSinGuardar(fallo));
}

} // namespace

namespace {

// Lo de un archivo: sus valores y el hilo que los guarda.
struct ArchivoPreferencias {
    using Reloj = std::chrono::steady_clock;

    QString ruta;
    mutable std::mutex candado;
    std::condition_variable hayTrabajo, guardado;
    QMap<QString, QVariant> valores;
    // Cada cambio suma uno; `enDisco` es el último que ya quedó guardado.
    quint64 cambios = 0, enDisco = 0;
    Reloj::time_point primerPendiente;
    bool urgente = false, terminar = false, fallo = false;
    // Ya se avisó de la racha de fallos en curso.
    bool avisado = false;
    std::thread hilo;

    explicit ArchivoPreferencias(const QString& r)
        : ruta(r) {
        // Lo pendiente se guarda al cerrar la aplicación, mientras Qt sigue en pie: si
        // quedara para el último destructor, el hilo escribiría con QSettings cuando los
        // datos globales de Qt ya no existen (un programa que no llama a
        // guardarPreferenciasPendientes() terminaba con un fallo de segmento).
        static std::once_flag alCerrar;
        std::call_once(alCerrar, [] { qAddPostRoutine([] { guardarPreferenciasPendientes(); }); });
        if (const auto motivo = motivoParaNoLeer(ruta)) {
            contarAlPoderse(apartarArchivoAjustes(ruta, *motivo));
            return;
        }
        const QSettings ajustes(ruta, QSettings::IniFormat);
        for (const QString& clave : ajustes.allKeys())
            valores.insert(clave, ajustes.value(clave));
    }

    ~ArchivoPreferencias() {
        {
            std::lock_guard l(candado);
            terminar = true;
        }
        hayTrabajo.notify_all();
        if (hilo.joinable()) hilo.join();
    }

    // Con el candado tomado.
    void cambiado() {
        if (cambios == enDisco) primerPendiente = Reloj::now();
        ++cambios;
        if (!hilo.joinable()) hilo = std::thread([this] { guardarEnSegundoPlano(); });
        hayTrabajo.notify_all();
    }

    void guardarEnSegundoPlano() {
        std::unique_lock l(candado);
        for (;;) {
            hayTrabajo.wait(l, [this] { return terminar || cambios != enDisco; });
            if (cambios == enDisco) return; // terminar sin nada pendiente
            // Los cambios que lleguen mientras tanto entran en este mismo guardado.
            hayTrabajo.wait_until(l,
                                  primerPendiente + std::chrono::milliseconds(esperaGuardadoPreferenciasMs),
                                  [this] { return urgente || terminar; });
            const QMap<QString, QVariant> foto = valores; // compartida, sin copiar
            const quint64 hasta = cambios;
            l.unlock();
            const std::optional<FalloEscrituraArchivo> error = escribirIni(ruta, foto);
            l.lock();
            enDisco = hasta;
            fallo = error.has_value();
            if (error && !std::exchange(avisado, true)) avisarSinGuardar(*error);
            if (!error) avisado = false;
            if (cambios == enDisco) urgente = false;
            guardado.notify_all();
        }
    }

    bool guardarPendiente() {
        std::unique_lock l(candado);
        if (cambios != enDisco) {
            const quint64 hasta = cambios;
            urgente = true;
            hayTrabajo.notify_all();
            guardado.wait(l, [&] { return enDisco >= hasta; });
        }
        return !fallo;
    }
};

// Los archivos abiertos: dos objetos sobre el mismo archivo comparten valores y guardado, así
// uno ve al momento lo que escribe el otro y nunca se pisan en el disco.
std::mutex candadoAbiertos;
QHash<QString, std::weak_ptr<ArchivoPreferencias>>& abiertos() {
    static QHash<QString, std::weak_ptr<ArchivoPreferencias>> a;
    return a;
}

} // namespace

AvisoPreferenciasSinGuardar ponerAvisoPreferenciasSinGuardar(AvisoPreferenciasSinGuardar aviso) {
    AvisoPreferenciasSinGuardar anterior;
    QStringList pendientes;
    {
        std::lock_guard l(candadoAviso);
        const bool hay = static_cast<bool>(aviso);
        anterior = std::exchange(avisoSinGuardar(), std::move(aviso));
        if (hay) pendientes = std::exchange(avisosPendientes(), {});
    }
    for (const QString& texto : std::as_const(pendientes))
        contarAlPoderse(texto);
    return anterior;
}

QString textoPreferenciasSinGuardar(const FalloEscrituraArchivo& fallo) {
    if (fallo.discoLleno) return QStringLiteral(u"No se pudieron guardar los ajustes: el disco está lleno.");
    return QStringLiteral("No se pudieron guardar los ajustes: %1.").arg(fallo.causa);
}

bool guardarPreferenciasPendientes() {
    std::vector<std::shared_ptr<ArchivoPreferencias>> vivos;
    {
        std::lock_guard l(candadoAbiertos);
        for (const auto& w : std::as_const(abiertos()))
            if (auto a = w.lock()) vivos.push_back(std::move(a));
    }
    bool ok = true;
    for (const auto& a : vivos)
        ok = a->guardarPendiente() && ok;
    return ok;
}

struct AlmacenPreferenciasArchivo::Impl {
    std::shared_ptr<ArchivoPreferencias> a;
};

AlmacenPreferenciasArchivo::AlmacenPreferenciasArchivo(const QString& ruta)
    : d_(std::make_unique<Impl>()) {
    const QString absoluta = QFileInfo(ruta).absoluteFilePath();
    std::lock_guard l(candadoAbiertos);
    d_->a = abiertos().value(absoluta).lock();
    if (d_->a) return;
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    d_->a = std::make_shared<ArchivoPreferencias>(ruta);
    abiertos().insert(absoluta, d_->a);
}

AlmacenPreferenciasArchivo::~AlmacenPreferenciasArchivo() = default;

QString AlmacenPreferenciasArchivo::ruta() const {
    return d_->a->ruta;
}

std::optional<QVariant> AlmacenPreferenciasArchivo::leer(const QString& clave) const {
    std::lock_guard l(d_->a->candado);
    const auto it = d_->a->valores.constFind(clave);
    if (it == d_->a->valores.constEnd()) return std::nullopt;
    return *it;
}

// Un guardado que falló no hace fallar al que sigue: el valor nuevo manda en memoria, el
// siguiente guardado lleva todo y el usuario ya supo una vez que los ajustes no se guardaban.
// Lanzar aquí el fallo de antes cortaba lo que el usuario hacía (un inicio de sesión) por un
// disco que ya podía tener espacio otra vez, o que sin él deja seguir en memoria.
void AlmacenPreferenciasArchivo::escribir(const QString& clave, const QVariant& valor) {
    std::lock_guard l(d_->a->candado);
    d_->a->valores.insert(clave, valor);
    d_->a->cambiado();
}

void AlmacenPreferenciasArchivo::quitar(const QString& clave) {
    std::lock_guard l(d_->a->candado);
    // Sin nada que quitar solo hace falta guardar si lo anterior no llegó al disco.
    if (d_->a->valores.remove(clave) == 0 && !d_->a->fallo) return;
    d_->a->cambiado();
}

bool AlmacenPreferenciasArchivo::contiene(const QString& clave) const {
    std::lock_guard l(d_->a->candado);
    return d_->a->valores.contains(clave);
}

QStringList AlmacenPreferenciasArchivo::claves() const {
    std::lock_guard l(d_->a->candado);
    return d_->a->valores.keys();
}

// --- Memoria -------------------------------------------------------------------------

std::optional<QVariant> AlmacenPreferenciasMemoria::leer(const QString& clave) const {
    auto it = valores_.constFind(clave);
    if (it == valores_.constEnd()) return std::nullopt;
    return *it;
}

void AlmacenPreferenciasMemoria::escribir(const QString& clave, const QVariant& valor) {
    if (fallarEscrituras) throw ErrorPreferencias("Escritura de preferencias fallida");
    ++escrituras;
    valores_.insert(clave, valor);
}

void AlmacenPreferenciasMemoria::quitar(const QString& clave) {
    if (fallarEscrituras) throw ErrorPreferencias("Escritura de preferencias fallida");
    ++escrituras;
    valores_.remove(clave);
}

} // namespace nuvra
