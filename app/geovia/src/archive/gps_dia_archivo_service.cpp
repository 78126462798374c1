#include "geovia/src/archive/gps_dia_archivo_service.h"

#include "geovia/src/config/geovia_config.h"
#include "marco/errores_globales.h"
#include "marco/json/json.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/plataforma/escritura_entera.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <algorithm>

namespace nuvra {

namespace {

const QString kFuenteArchivoGps = QStringLiteral("gps_dia");

bool esNombreDiaGps(const QString& nombre) {
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return re.match(nombre).hasMatch();
}

QString ymdUtcGps(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).date().toString(QStringLiteral("yyyy-MM-dd"));
}

// Los días con archivo en la carpeta, de menor a mayor; los otros nombres no cuentan.
QStringList diasConArchivoGps(const QString& carpeta) {
    QStringList nombres;
    const auto archivos = QDir(carpeta).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : archivos) {
        if (!fi.fileName().endsWith(QStringLiteral(".jsonl"))) continue;
        const QString base = fi.fileName().chopped(6);
        if (esNombreDiaGps(base)) nombres << base;
    }
    std::sort(nombres.begin(), nombres.end());
    return nombres;
}

QString nuevoIdPuntoGps() {
    const quint32 azar = QRandomGenerator::global()->bounded(1000000u);
    return QString::number(Reloj::actual().ahoraUs()) +
           QStringLiteral("%1").arg(azar, 6, 10, QLatin1Char('0'));
}

// Una sola escritura del renglón entero, vaciada en el acto: dos procesos que agregan al
// mismo archivo no mezclan renglones.
void agregarRenglonGps(const QString& ruta, const Json& renglon) {
    if (const auto fallo = revisarArchivoPropio(ruta))
        throw std::runtime_error(("no se pudo abrir " + ruta + ": " + fallo->causa).toStdString());
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        throw std::runtime_error(("no se pudo abrir " + ruta + ": " + f.errorString()).toStdString());
    }
    const QByteArray bytes = json::aBytes(renglon) + '\n';
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        throw std::runtime_error(("no se pudo escribir " + ruta + ": " + f.errorString()).toStdString());
    }
    f.close();
}

// Año, mes, día, hora, minuto y segundo en sus posiciones fijas; los separadores dan igual.
std::optional<qint64> parseBdWallGps(const QString& texto) {
    const QString s = texto.trimmed();
    if (s.size() < 19) return std::nullopt;
    auto num = [&s](int desde, int largo, bool& ok) {
        bool bien = false;
        const int n = s.mid(desde, largo).toInt(&bien);
        ok = ok && bien;
        return n;
    };
    bool ok = true;
    const int anio = num(0, 4, ok), mes = num(5, 2, ok), dia = num(8, 2, ok);
    const int hora = num(11, 2, ok), minuto = num(14, 2, ok), segundo = num(17, 2, ok);
    if (!ok) return std::nullopt;
    const QDateTime t(QDate(anio, mes, dia), QTime(hora, minuto, segundo), QTimeZone::utc());
    if (!t.isValid()) return std::nullopt;
    return t.toMSecsSinceEpoch();
}

} // namespace

std::optional<QString> GpsDiaArchivoService::diaDeBd(const std::optional<QString>& enBd) {
    if (!enBd) return std::nullopt;
    const QString s = enBd->trimmed();
    if (s.size() < 10) return std::nullopt;
    return s.left(10);
}

qint64 GpsDiaArchivoService::leerOffsetMin() {
    // Sin almacén, el día es el de UTC.
    return intentarAhora([] { return AlmacenPreferencias::actual().entero(clavePrefOffset).value_or(0); }).valorO(0);
}

QString GpsDiaArchivoService::diaActualSync() {
    return ymdUtcGps(Reloj::actual().ahoraMs() + leerOffsetMin() * 60000);
}

QCoro::Task<QString> GpsDiaArchivoService::diaActualAsync() {
    co_return diaActualSync();
}

QString GpsDiaArchivoService::diaActual() {
    return ymdUtcGps(Reloj::actual().ahoraMs());
}

QString GpsDiaArchivoService::dir() {
    return carpetaSoporteGeovia(carpeta);
}

QString GpsDiaArchivoService::archivoDia(const QString& dia) {
    // El día llega también de un texto del servidor: solo una fecha real nombra un archivo,
    // así nada se escribe fuera de la carpeta.
    if (!esNombreDiaGps(dia) || !QDate::fromString(dia, QStringLiteral("yyyy-MM-dd")).isValid()) return {};
    const QString d = dir();
    if (d.isEmpty()) return {};
    return d + QLatin1Char('/') + dia + QStringLiteral(".jsonl");
}

void GpsDiaArchivoService::aprenderOffsetBd(const QString& enBd) {
    const auto pared = parseBdWallGps(enBd);
    if (!pared) return;
    const qint64 minutos = (*pared - Reloj::actual().ahoraMs()) / 60000;
    if (minutos < -840 || minutos > 840) return;
    const auto aprendido = intentarAhora([&] { AlmacenPreferencias::actual().ponerEntero(clavePrefOffset, minutos); });
    ignorarFallo(aprendido, "el desfase se vuelve a aprender con la siguiente respuesta del servidor");
}

void GpsDiaArchivoService::purgarViejos() {
    const auto purgado = intentarAhora([] {
        const QString d = dir();
        if (d.isEmpty()) return;
        QStringList nombres = diasConArchivoGps(d);
        while (nombres.size() > maxDias) {
            QFile::remove(d + QLatin1Char('/') + nombres.takeFirst() + QStringLiteral(".jsonl"));
        }
    });
    ignorarFallo(purgado, "los días viejos se vuelven a purgar con el siguiente punto archivado");
}

QCoro::Task<std::optional<QString>> GpsDiaArchivoService::archivarEstatico(double lat, double lng, qint64 tMs,
                                                                           std::optional<double> acc,
                                                                           std::optional<double> velKmh,
                                                                           QString origen, bool tiempoReal) {
    // El archivo del día es un registro local: si no se puede escribir, la captura sigue y la
    // consola lo cuenta.
    auto archivado = intentarAhora([&]() -> std::optional<QString> {
        GpsPuntoDia p;
        p.id = nuevoIdPuntoGps();
        const QString dia = diaActualSync();
        const QString ruta = archivoDia(dia);
        if (ruta.isEmpty()) return std::nullopt;
        p.tMs = tMs;
        p.lat = lat;
        p.lng = lng;
        p.acc = acc;
        p.velKmh = velKmh;
        p.tiempoReal = tiempoReal;
        p.estado = QStringLiteral("capturado");
        p.origen = origen;
        agregarRenglonGps(ruta, p.toJsonLineaAlta());
        purgarViejos();
        if (auto* s = buscarSiExiste<GpsDiaArchivoService>()) {
            QStringList ds = s->dias.value();
            if (!ds.contains(dia)) {
                ds << dia;
                std::sort(ds.begin(), ds.end());
                s->dias = ds;
            }
            if (s->diaSeleccionado.value() == dia) {
                auto lista = s->puntos.value();
                lista.append(p);
                s->puntos = lista;
            }
        }
        return p.id;
    });
    if (!archivado) {
        emitirLogGeovia(kFuenteArchivoGps, QStringLiteral("archivar: ") + textoDeExcepcion(archivado.fallo(), {}));
        co_return std::nullopt;
    }
    co_return *archivado;
}

QCoro::Task<> GpsDiaArchivoService::marcarEstatico(QString id, QString estado, std::optional<QString> enBd) {
    if (id.isEmpty()) co_return;
    auto marcado = intentarAhora([&] {
        if (enBd && !enBd->trimmed().isEmpty()) aprenderOffsetBd(*enBd);
        QStringList diasDestino;
        if (auto d = diaDeBd(enBd)) diasDestino << *d;
        const QString hoy = diaActualSync();
        if (!diasDestino.contains(hoy)) diasDestino << hoy;
        GpsPuntoDia cambio;
        cambio.id = id;
        cambio.estado = estado;
        cambio.enBd = enBd;
        const Json renglon = cambio.toJsonLineaUpdate();
        for (const QString& dia : diasDestino) {
            const QString ruta = archivoDia(dia);
            if (ruta.isEmpty() || !QFileInfo::exists(ruta)) continue;
            agregarRenglonGps(ruta, renglon);
        }
        if (auto* s = buscarSiExiste<GpsDiaArchivoService>()) {
            auto lista = s->puntos.value();
            for (auto& p : lista) {
                if (p.id != id) continue;
                const QString bd = enBd ? enBd->trimmed() : QString();
                p = p.copyWith(bd.isEmpty() ? std::nullopt : std::optional<std::optional<QString>>(bd),
                               estado);
                s->puntos = lista;
                break;
            }
        }
    });
    if (!marcado) emitirLogGeovia(kFuenteArchivoGps, QStringLiteral("marcar: ") + textoDeExcepcion(marcado.fallo(), {}));
    co_return;
}

QStringList GpsDiaArchivoService::diasVecinos(const QString& dia) {
    if (dia.size() < 10) return {dia};
    bool ok1 = false, ok2 = false, ok3 = false;
    const int a = dia.mid(0, 4).toInt(&ok1), m = dia.mid(5, 2).toInt(&ok2), d = dia.mid(8, 2).toInt(&ok3);
    if (!ok1 || !ok2 || !ok3) return {dia};
    const QDate fecha(a, m, d);
    if (!fecha.isValid()) return {dia};
    const QString f = QStringLiteral("yyyy-MM-dd");
    return {fecha.addDays(-1).toString(f), dia, fecha.addDays(1).toString(f)};
}

QList<GpsPuntoDia> GpsDiaArchivoService::leerArchivo_(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return GpsPuntoDia::plegarTexto(f.readAll());
}

QCoro::Task<> GpsDiaArchivoService::refrescarDias() {
    // Sin carpeta, o sin poder leerla, no hay días que mostrar.
    auto leidos = intentarAhora([] {
        const QString d = dir();
        if (d.isEmpty()) return QStringList();
        QStringList nombres = diasConArchivoGps(d);
        const QString hoy = diaActualSync();
        if (!nombres.contains(hoy)) nombres << hoy;
        std::sort(nombres.begin(), nombres.end());
        return nombres;
    });
    dias = std::move(leidos).valorO(QStringList());
    co_return;
}

QCoro::Task<> GpsDiaArchivoService::cargarDia(QString dia) {
    cargando = true;
    diaSeleccionado = dia;
    // Un día que no se puede leer se muestra vacío.
    auto leidos = intentarAhora([&] {
        const QString ruta = archivoDia(dia);
        return !ruta.isEmpty() && QFileInfo::exists(ruta) ? leerArchivo_(ruta) : QList<GpsPuntoDia>();
    });
    puntos = std::move(leidos).valorO(QList<GpsPuntoDia>());
    cargando = false;
    co_return;
}

QCoro::Task<> GpsDiaArchivoService::init() {
    auto refresco = refrescarDias();
    co_await std::move(refresco);
    const QString hoy = diaActual();
    auto carga = cargarDia(hoy);
    co_await std::move(carga);
}

QCoro::Task<QList<GpsPuntoDia>> GpsDiaArchivoService::cargarDiaConVecinos(QString dia) {
    QList<GpsPuntoDia> juntos;
    QHash<QString, qsizetype> porId;
    for (const QString& d : diasVecinos(dia)) {
        const QString ruta = archivoDia(d);
        if (ruta.isEmpty() || !QFileInfo::exists(ruta)) continue;
        // Un archivo ilegible no tapa a sus vecinos.
        auto leidos = intentarAhora([&] { return leerArchivo_(ruta); });
        if (!leidos) continue;
        for (auto& p : *leidos) {
            const auto it = porId.constFind(p.id);
            if (it == porId.constEnd()) {
                porId.insert(p.id, juntos.size());
                juntos.append(std::move(p));
            } else {
                // El archivo más nuevo sabe lo último del punto.
                juntos[*it] = std::move(p);
            }
        }
    }
    std::stable_sort(juntos.begin(), juntos.end(),
                     [](const GpsPuntoDia& a, const GpsPuntoDia& b) { return a.tMs < b.tMs; });
    const qint64 offset = leerOffsetMin();
    QList<GpsPuntoDia> delDia;
    for (auto& p : juntos) {
        const QString diaPunto = p.diaBd().value_or(ymdUtcGps(p.tMs + offset * 60000));
        if (diaPunto == dia) delDia.append(std::move(p));
    }
    co_return delDia;
}

QCoro::Task<QString> GpsDiaArchivoService::exportarCsvDia(QString dia) {
    auto carga = cargarDiaConVecinos(dia);
    const QList<GpsPuntoDia> lista = co_await std::move(carga);
    QString csv = QStringLiteral("id,en_ms,en_bd,lat,lng,acc_m,vel_kmh,estado,origen,tiempo_real\n");
    for (const auto& p : lista) {
        const QStringList celdas{p.id,
                                 QString::number(p.tMs),
                                 p.enBd.value_or(QString()),
                                 json::numeroComoTexto(p.lat),
                                 json::numeroComoTexto(p.lng),
                                 p.acc ? json::numeroComoTexto(*p.acc) : QString(),
                                 p.velKmh ? json::numeroComoTexto(*p.velKmh) : QString(),
                                 p.estado,
                                 p.origen,
                                 p.tiempoReal ? QStringLiteral("true") : QStringLiteral("false")};
        csv += celdas.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    co_return csv;
}

} // namespace nuvra
